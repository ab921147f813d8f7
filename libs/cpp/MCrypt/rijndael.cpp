/*
 * Implements the Rijndael block cipher for keys and blocks of 128, 192 or 256 bits, with byte
 * tables derived from GF(2^8) arithmetic. The tables are computed at compile time into g_tables.
 * buildTables recomputes them by trial and either overwrites or compares them, and can write them
 * as text to Tables.dat. setup must run first to fix Nb, Nk, Nr and the row shifts. makeKey then
 * expands the key into m_expandedKey, and only after that do the block methods work on the shared
 * m_state buffer, optionally comparing each round's state with expected values.
 */
#include "rijndael.h"

#include <QDebug>
#include <QFile>

#include <cstring>
#include <iostream>

namespace {

using u8 = unsigned char;
using u32 = quint32;

// makeKey reads rcon[i / Nk]. The largest index is 29 (Nb 8, Nk 4: 120 words, 119 / 4), so 60
// entries cover every supported pair.
constexpr int kRconCount = 60;

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 (0x11B).
constexpr u8 xtime(u8 a)
{
    // Shifting out the top bit reduces by the polynomial, whose low byte is 0x1B; for example
    // xtime(0x80) is 0x1B.
    return (a & 0x80) ? u8((a << 1) ^ 0x1B) : u8(a << 1);
}

// Shift-and-add: for each set bit k of b, the running multiple a·x^k is XORed in. For 0x57·0x13
// (bits 0, 1, 4) the multiples are 0x57, 0xAE and 0x07, which XOR to 0xFE.
constexpr u8 GF2_8_mult(u8 a, u8 b)
{
    u8 product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

// Returns 1 when the byte has an odd number of set bits, else 0.
constexpr int byteParity(u8 byte)
{
    int p = 0;
    for (int bit = 0; bit < 8; ++bit)
        p ^= (byte >> bit) & 1;
    return p;
}

constexpr u8 rotateLeft(u8 byte, int n)
{
    // Bits pushed past bit 7 come back in at the bottom; the u8 cast drops everything above bit 7.
    return u8((byte << n) | (byte >> (8 - n)));
}

// Affine transform of the S-box: bit i of the result is the parity of the
// input bits i, i+4, i+5, i+6 and i+7 (mod 8), then XOR 0x63.
constexpr u8 affine(u8 byte)
{
    u8 result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const u8 row = rotateLeft(0xF1, bit);
        result |= u8(byteParity(byte & row) << bit);
    }
    return result ^ 0x63;
}

// All four tables sit in one value so it can be copied whole into g_tables and compared table by
// table.
struct Tables
{
    // Entry 0 stays 0 because 0 has no multiplicative inverse.
    u8 inverse[256] = {};
    u8 sbox[256] = {};
    u8 invSbox[256] = {};
    // Each entry fits in a byte; makeKey still masks with 0xFF when it uses one.
    u32 rcon[kRconCount] = {};
};

// The S-box as the affine image of the inverse table, its inverse, and the
// round constants as the powers of x.
constexpr void completeTables(Tables &t)
{
    for (int i = 0; i < 256; ++i)
        t.sbox[i] = affine(t.inverse[i]);
    // The S-box is a permutation, so this scatter writes every invSbox slot exactly once.
    for (int i = 0; i < 256; ++i)
        t.invSbox[t.sbox[i]] = u8(i);
    // Entry 0 is never read, because key expansion starts at i = Nk, so i / Nk is at least 1.
    t.rcon[0] = 0;
    u8 power = 1;
    for (int i = 1; i < kRconCount; ++i) {
        t.rcon[i] = power;
        // The powers wrap through the reduction: entry 8 is 0x80 and entry 9 is 0x1B.
        power = xtime(power);
    }
}

// The tables from their definitions, the inverses found by trial: what
// buildTables writes and checks against.
Tables computeTables()
{
    Tables t;
    t.inverse[0] = 0;
    for (int i = 1; i < 256; ++i) {
        int j = 1;
        // At most 255 tries per element, and the loop ends because every nonzero element has an
        // inverse.
        while (GF2_8_mult(u8(i), u8(j)) != 1)
            ++j;
        t.inverse[i] = u8(j);
    }
    completeTables(t);
    return t;
}

// The same tables at compile time. Trial takes more constant-evaluation
// steps than some compilers allow, so the inverses come from the powers of
// the generator 3 instead: a = 3^k has the inverse 3^(255 - k). buildTables
// in verify mode checks them against the trial.
constexpr Tables standardTables()
{
    // Power and logarithm tables to the base 3, filled in one pass.
    u8 power[255] = {};
    u8 exponent[256] = {};
    u8 a = 1;
    for (int k = 0; k < 255; ++k) {
        power[k] = a;
        exponent[a] = u8(k);
        // a·(x+1) equals a·3, giving 1, 3, 5, 0x0F, and so on; 3 runs through all 255 nonzero
        // bytes, so exponent is set for each of them.
        a = u8(a ^ xtime(a)); // a * 3
    }
    Tables t;
    t.inverse[0] = 0;
    for (int i = 1; i < 256; ++i)
        t.inverse[i] = power[(255 - exponent[i]) % 255];
    completeTables(t);
    return t;
}

static_assert(GF2_8_mult(0x57, 0x13) == 0xFE, "GF(2^8) product");
static_assert(GF2_8_mult(0xFF, 0x55) == 0xF8, "GF(2^8) product");

constexpr Tables kStandardTables = standardTables();
static_assert(kStandardTables.sbox[0x00] == 0x63 && kStandardTables.sbox[0x53] == 0xED, "S-box");
static_assert(kStandardTables.inverse[0x53] == 0xCA && kStandardTables.invSbox[0x63] == 0x00, "inverses");

// The process-wide tables; constant-initialised, so usable before any code runs.
Tables g_tables = kStandardTables;

// table is a reference to an array, so sizeof covers the whole table. In create mode the copy
// always succeeds; otherwise the result is a byte-wise equality test.
template <typename T, int N>
bool writeOrCompare(T (&table)[N], const T (&fresh)[N], bool create)
{
    if (create) {
        std::memcpy(table, fresh, sizeof(table));
        return true;
    }
    return std::memcmp(table, fresh, sizeof(table)) == 0;
}

void appendByteBlock(QByteArray &out, const char *name, const u8 *bytes, int count)
{
    // Writes the name line, then entries as "0xNN,", with a line break after every 16th entry.
    out += name;
    out += '\n';
    for (int i = 0; i < count; ++i) {
        out += "0x" + QByteArray::number(bytes[i], 16).rightJustified(2, '0') + ',';
        if ((i + 1) % 16 == 0)
            out += '\n';
    }
}

void appendWordBlock(QByteArray &out, const char *name, const u32 *words, int count)
{
    out += name;
    out += '\n';
    for (int i = 0; i < count; ++i) {
        // Eight hex digits per word, eight words per line; the 60 constants fill 7 lines and leave
        // 4 on the last one.
        out += "0x" + QByteArray::number(words[i], 16).rightJustified(8, '0') + ',';
        if ((i + 1) % 8 == 0)
            out += '\n';
    }
}

void dumpTables(const Tables &t)
{
    // The file goes in the working directory. If it cannot be opened, nothing is written and no
    // error is reported.
    QFile file(QStringLiteral("Tables.dat"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray text;
    appendByteBlock(text, "gf2_8_inv", t.inverse, 256);
    text += "\n\n";
    appendByteBlock(text, "byte_sub", t.sbox, 256);
    text += "\n\n";
    appendByteBlock(text, "inv_byte_sub", t.invSbox, 256);
    text += "\n\n";
    appendWordBlock(text, "RCon", t.rcon, kRconCount);
    file.write(text);
}

u8 mul(u8 a, u8 b)
{
    return GF2_8_mult(a, b);
}

} // namespace

namespace MCrypt {

// Only 128, 192 and 256 bits are accepted; any other length zeroes all parameters and returns
// false. m_keyed is cleared either way, so every setup needs a new makeKey. Nr is the larger word
// count plus 6; for example Nb 4 and Nk 8 give 14.
bool Rijndael::setup(int keyBits, int blockBits)
{
    auto words = [](int bits) { return (bits == 128 || bits == 192 || bits == 256) ? bits / 32 : 0; };
    const int nk = words(keyBits);
    const int nb = words(blockBits);
    m_keyed = false;
    if (nk == 0 || nb == 0) {
        Nb = Nk = Nr = m_blockBytes = 0;
        m_shift[0] = m_shift[1] = m_shift[2] = 0;
        return false;
    }
    Nb = nb;
    Nk = nk;
    Nr = qMax(Nb, Nk) + 6;
    m_blockBytes = 4 * Nb;
    // Shifts for rows 1 to 3: 1, 2, 3 for Nb 4 and 6, and 1, 3, 4 for Nb 8.
    m_shift[0] = 1;
    m_shift[1] = Nb == 8 ? 3 : 2;
    m_shift[2] = Nb == 8 ? 4 : 3;
    return true;
}

// key must supply 4·Nk bytes. The expansion writes (Nr + 1)·Nb four-byte words; for Nk 4 and Nb 4
// that is 44 words, or 176 bytes.
bool Rijndael::makeKey(const unsigned char *key)
{
    if (Nk <= 0) {
        qDebug("MCrypt::Rijndael::makeKey: Nk > 0 failed; call setup() with supported lengths first");
        return false;
    }
    if (!key) {
        qDebug("MCrypt::Rijndael::makeKey: no key");
        m_keyed = false;
        return false;
    }
    const int words = (Nr + 1) * Nb;
    u8 *w = m_expandedKey;
    std::memcpy(w, key, size_t(4 * Nk));
    for (int i = Nk; i < words; ++i) {
        u8 temp[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        // At each multiple of Nk the previous word is rotated one byte left (temp[1] moves to
        // position 0), each byte is substituted, and the round constant is XORed into the first
        // byte.
        if (i % Nk == 0) {
            const u8 first = temp[0];
            temp[0] = u8(g_tables.sbox[temp[1]] ^ (g_tables.rcon[i / Nk] & 0xFF));
            temp[1] = g_tables.sbox[temp[2]];
            temp[2] = g_tables.sbox[temp[3]];
            temp[3] = g_tables.sbox[first];
        } else if (Nk > 6 && i % Nk == 4) {
            for (u8 &b : temp)
                b = g_tables.sbox[b];
        }
        // Each new word is the word Nk places back XORed with temp.
        for (int k = 0; k < 4; ++k)
            w[4 * i + k] = w[4 * (i - Nk) + k] ^ temp[k];
    }
    m_keyed = true;
    return true;
}

bool Rijndael::makeKey(const QByteArray &key)
{
    // The length is only checked when Nk is set; otherwise the pointer overload reports the
    // missing setup.
    if (Nk > 0 && key.size() != 4 * Nk) {
        qDebug("MCrypt::Rijndael::makeKey: the key has %d bytes, expected %d", key.size(), 4 * Nk);
        m_keyed = false;
        return false;
    }
    return makeKey(reinterpret_cast<const unsigned char *>(key.constData()));
}

// in and out may be the same buffer, because the input is copied into m_state before out is
// written. expected, if given, holds Nr − 1 states of m_blockBytes each, one per full round.
bool Rijndael::encryptBlockChecked(const unsigned char *in, unsigned char *out,
                                   const unsigned char *expected)
{
    if (!m_keyed || !in || !out)
        return false;
    std::memcpy(m_state, in, size_t(m_blockBytes));
    addRoundKey(0);
    for (int round = 1; round < Nr; ++round) {
        subBytes();
        shiftRows();
        mixColumns();
        addRoundKey(round);
        if (expected)
            checkState(round, expected + (round - 1) * m_blockBytes);
    }
    // The last round leaves out mixColumns.
    subBytes();
    shiftRows();
    addRoundKey(Nr);
    std::memcpy(out, m_state, size_t(m_blockBytes));
    return true;
}

// Undoes encryptBlockChecked with the inverse steps in reverse order. Before addRoundKey(round)
// the state equals the encryption state after that round, so the same expected array serves both
// directions.
bool Rijndael::decryptBlockChecked(const unsigned char *in, unsigned char *out,
                                   const unsigned char *expected)
{
    if (!m_keyed || !in || !out)
        return false;
    std::memcpy(m_state, in, size_t(m_blockBytes));
    addRoundKey(Nr);
    invShiftRows();
    invSubBytes();
    for (int round = Nr - 1; round >= 1; --round) {
        if (expected)
            checkState(round, expected + (round - 1) * m_blockBytes);
        addRoundKey(round);
        invMixColumns();
        invShiftRows();
        invSubBytes();
    }
    addRoundKey(0);
    std::memcpy(out, m_state, size_t(m_blockBytes));
    return true;
}

// Q_ASSERT only checks in debug builds. In compare mode all four tables are compared even after a
// mismatch, because each call comes before && ok. The dump shows g_tables after any overwrite.
bool Rijndael::buildTables(bool create, bool dump)
{
    Q_ASSERT(GF2_8_mult(0x57,0x13) == 0xFE);
    Q_ASSERT(GF2_8_mult(0xFF,0x55) == 0xF8);

    const Tables fresh = computeTables();
    bool ok = writeOrCompare(g_tables.inverse, fresh.inverse, create);
    ok = writeOrCompare(g_tables.sbox, fresh.sbox, create) && ok;
    ok = writeOrCompare(g_tables.invSbox, fresh.invSbox, create) && ok;
    ok = writeOrCompare(g_tables.rcon, fresh.rcon, create) && ok;
    if (dump)
        dumpTables(g_tables);
    return ok;
}

void Rijndael::dumpHex(const unsigned char *bytes, int count)
{
    if (!bytes)
        return;
    // Prints two hex digits per byte, 16 bytes per line, then sets the stream back to decimal.
    std::cerr << std::hex;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] < 16)
            std::cerr << '0';
        std::cerr << int(bytes[i]) << ' ';
        if ((i + 1) % 16 == 0)
            std::cerr << '\n';
    }
    std::cerr << std::dec;
}

int Rijndael::parity(unsigned char byte)
{
    return byteParity(byte);
}

void Rijndael::addRoundKey(int round)
{
    // Round key r starts at byte r·m_blockBytes, so keys 0 through Nr use the whole expansion.
    const u8 *key = m_expandedKey + round * m_blockBytes;
    for (int k = 0; k < m_blockBytes; ++k)
        m_state[k] ^= key[k];
}

void Rijndael::subBytes()
{
    for (int k = 0; k < m_blockBytes; ++k)
        m_state[k] = g_tables.sbox[m_state[k]];
}

void Rijndael::invSubBytes()
{
    for (int k = 0; k < m_blockBytes; ++k)
        m_state[k] = g_tables.invSbox[m_state[k]];
}

// Row r of the state is rotated left by its offset: column c takes the byte
// of column c + offset.
void Rijndael::shiftRows()
{
    // The state is column-major: byte 4·c + r is row r, column c, and row 0 never moves. Up to
    // eight columns fit in row. For Nb 4, row 1 with offset 1, column 0 takes the byte from column
    // 1.
    u8 row[8];
    for (int r = 1; r < 4; ++r) {
        const int offset = m_shift[r - 1];
        for (int c = 0; c < Nb; ++c)
            row[c] = m_state[4 * ((c + offset) % Nb) + r];
        for (int c = 0; c < Nb; ++c)
            m_state[4 * c + r] = row[c];
    }
}

void Rijndael::invShiftRows()
{
    u8 row[8];
    for (int r = 1; r < 4; ++r) {
        const int offset = m_shift[r - 1];
        for (int c = 0; c < Nb; ++c)
            row[(c + offset) % Nb] = m_state[4 * c + r];
        for (int c = 0; c < Nb; ++c)
            m_state[4 * c + r] = row[c];
    }
}

void Rijndael::mixColumns()
{
    for (int c = 0; c < Nb; ++c) {
        u8 *col = m_state + 4 * c;
        // All four bytes are read first because every output byte depends on all four inputs.
        const u8 a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = mul(a0, 2) ^ mul(a1, 3) ^ a2 ^ a3;
        col[1] = a0 ^ mul(a1, 2) ^ mul(a2, 3) ^ a3;
        col[2] = a0 ^ a1 ^ mul(a2, 2) ^ mul(a3, 3);
        col[3] = mul(a0, 3) ^ a1 ^ a2 ^ mul(a3, 2);
    }
}

void Rijndael::invMixColumns()
{
    for (int c = 0; c < Nb; ++c) {
        u8 *col = m_state + 4 * c;
        const u8 a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // Multiplies each column by the fixed matrix that undoes mixColumns.
        col[0] = mul(a0, 0x0E) ^ mul(a1, 0x0B) ^ mul(a2, 0x0D) ^ mul(a3, 0x09);
        col[1] = mul(a0, 0x09) ^ mul(a1, 0x0E) ^ mul(a2, 0x0B) ^ mul(a3, 0x0D);
        col[2] = mul(a0, 0x0D) ^ mul(a1, 0x09) ^ mul(a2, 0x0E) ^ mul(a3, 0x0B);
        col[3] = mul(a0, 0x0B) ^ mul(a1, 0x0D) ^ mul(a2, 0x09) ^ mul(a3, 0x0E);
    }
}

// Stays silent on a match; otherwise prints both states in hex to stderr.
void Rijndael::checkState(int round, const unsigned char *expected) const
{
    if (std::memcmp(m_state, expected, size_t(m_blockBytes)) == 0)
        return;
    std::cerr << "State " << round << " failed:\n";
    std::cerr << "State     : ";
    dumpHex(m_state, m_blockBytes);
    std::cerr << "Should be : ";
    dumpHex(expected, m_blockBytes);
}

} // namespace MCrypt
