#pragma once

#include <QString>

// The payment page address for the amount chosen in the donation window.
namespace DonationAddress {
// The amount text (euros) for a pop-up index; empty for the "other amount"
// entry, any other index and no selection (-1): the payer then types one.
QString amountForIndex(int index);

// baseURL + "/xclick/business=" + account + the fixed query, then
// "&amount=" + amount when the index has one.
QString build(const QString &baseURL, const QString &account, int index);
}
