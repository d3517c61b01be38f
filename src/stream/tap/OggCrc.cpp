/*
 * Computes the checksum a byte at a time from a table, and carries it over a run of zero bytes by
 * multiplying with precomputed powers of x. Both tables are built at compile time from the same
 * polynomial.
 */
#include "OggCrc.h"

#include <array>

namespace {

constexpr quint32 kPolynomial = 0x04c11db7u;

// a·b modulo the polynomial, as polynomials over GF(2).
constexpr quint32 multiply(quint32 a, quint32 b)
{
    quint32 product = 0;
    for (int bit = 31; bit >= 0; --bit) {
        // Multiplies by x and reduces, once per bit of b from the top, so the product stays within
        // 32 bits.
        product = (product & 0x80000000u) ? (product << 1) ^ kPolynomial : product << 1;
        if ((b >> bit) & 1u)
            product ^= a;
    }
    return product;
}

constexpr std::array<quint32, 256> kTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
        table[i] = r;
    }
    return table;
}();

// x to the power 8·2^k, modulo the polynomial: 2^k zero bytes.
constexpr std::array<quint32, 64> kZeroBytes = [] {
    std::array<quint32, 64> powers{};
    powers[0] = 1u << 8;
    // Squaring doubles the number of zero bytes: 1, 2, 4 and so on.
    for (size_t k = 1; k < powers.size(); ++k)
        powers[k] = multiply(powers[k - 1], powers[k - 1]);
    return powers;
}();

} // namespace

quint32 OggCrc::update(quint32 crc, QByteArrayView bytes)
{
    for (const char c : bytes)
        crc = (crc << 8) ^ kTable[((crc >> 24) ^ quint8(c)) & 0xffu];
    return crc;
}

quint32 OggCrc::shifted(quint32 crc, quint64 count)
{
    // One factor per set bit: a count of 5 (binary 101) multiplies by entries 0 and 2, for 1 + 4
    // bytes.
    for (size_t k = 0; count != 0; ++k, count >>= 1) {
        if (count & 1u)
            crc = multiply(crc, kZeroBytes[k]);
    }
    return crc;
}
