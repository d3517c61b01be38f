/*
 * Builds the payment address by joining text, with the amount looked up by pop-up index.
 */
#include "DonationAddress.h"

#include <array>

QString DonationAddress::amountForIndex(int index)
{
    static constexpr std::array<const char *, 5> kAmounts = {"5", "10", "15", "20", "42"};
    // The index picks the amount directly, so the array must keep the order of the pop-up's
    // entries: 4 gives "42", 5 gives nothing.
    if (index < 0 || index >= static_cast<int>(kAmounts.size()))
        return {};
    return QLatin1StringView(kAmounts[static_cast<size_t>(index)]);
}

QString DonationAddress::build(const QString &baseURL, const QString &account, int index)
{
    QString address = baseURL + u"/xclick/business=" + account
        + u"&item_name=Tunora&no_note=1&tax=0&currency_code=EUR&lc=US";
    const QString amount = amountForIndex(index);
    if (!amount.isEmpty())
        address += u"&amount=" + amount;
    return address;
}
