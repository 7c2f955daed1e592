// PBKDF2 with HMAC-SHA1, the derivation of run-file keys. Each round of a key block is the HMAC of
// one digest: two SHA-1 blocks that start from the key's inner and outer pads, hashed once. Where
// the processor has the SHA instructions, two key blocks run their rounds side by side in
// registers; elsewhere each round goes through the library's block function.
#include "RunFileKey.h"

// The block function of SHA-1 is deprecated as an interface, not as a digest: the rounds need it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace platform::runfilekey {

namespace {

constexpr int Sha1Block = 64;
constexpr int Sha1Size = SHA_DIGEST_LENGTH;
// The bits of a message of one digest after the pad's block.
constexpr uint32_t DigestMessageBits = (Sha1Block + Sha1Size) * 8;

using Digest = std::array<unsigned char, Sha1Size>;

// The state words of a SHA-1 context as the big-endian digest bytes.
void digestOf(const SHA_CTX& context, unsigned char* digest)
{
    const SHA_LONG words[] = {context.h0, context.h1, context.h2, context.h3, context.h4};
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<unsigned char>(words[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(words[i]);
    }
}

// HMAC-SHA1 with the key's inner and outer pads hashed once, as contexts to start each digest from.
class HmacSha1 {
public:
    explicit HmacSha1(const QByteArray& key)
    {
        std::array<unsigned char, Sha1Block> block{};
        if (key.size() > Sha1Block)
            SHA1(reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()),
                 block.data());
        else
            std::memcpy(block.data(), key.constData(), static_cast<size_t>(key.size()));
        std::array<unsigned char, Sha1Block> pad{};
        for (const auto& [context, mask] : {std::pair{&inner_, 0x36}, std::pair{&outer_, 0x5c}}) {
            for (int i = 0; i < Sha1Block; ++i)
                pad[i] = static_cast<unsigned char>(block[i] ^ mask);
            SHA1_Init(context);
            SHA1_Update(context, pad.data(), pad.size());
        }
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
        short_[Sha1Size] = 0x80;
        short_[Sha1Block - 2] = static_cast<unsigned char>(DigestMessageBits >> 8);
        short_[Sha1Block - 1] = static_cast<unsigned char>(DigestMessageBits & 0xFF);
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
        OPENSSL_cleanse(&work_, sizeof work_);
        OPENSSL_cleanse(short_.data(), short_.size());
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    const SHA_CTX& inner() const { return inner_; }
    const SHA_CTX& outer() const { return outer_; }

    // The code of `message` followed by `suffix`.
    void code(const QByteArray& message, const unsigned char* suffix, size_t suffixSize, unsigned char* result) const
    {
        SHA_CTX context = inner_;
        SHA1_Update(&context, message.constData(), static_cast<size_t>(message.size()));
        SHA1_Update(&context, suffix, suffixSize);
        SHA1_Final(result, &context);
        context = outer_;
        SHA1_Update(&context, result, Sha1Size);
        SHA1_Final(result, &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

    // The code of a message of one digest, in place: two blocks of SHA-1.
    void codeOfDigest(unsigned char* digest)
    {
        std::memcpy(short_.data(), digest, Sha1Size);
        work_ = inner_;
        SHA1_Transform(&work_, short_.data());
        digestOf(work_, short_.data());
        work_ = outer_;
        SHA1_Transform(&work_, short_.data());
        digestOf(work_, digest);
    }

private:
    SHA_CTX inner_{};
    SHA_CTX outer_{};
    SHA_CTX work_{};
    // A message of one digest after the pad's block: the digest, then its padding and length.
    std::array<unsigned char, Sha1Block> short_{};
};

// Rounds 2 … `iterations` of a key block whose first round gave `u`: the exclusive or of all
// rounds into `t`.
void IterateWithLibrary(HmacSha1& hmac, Digest& u, Digest& t, int iterations)
{
    t = u;
    for (int i = 1; i < iterations; ++i) {
        hmac.codeOfDigest(u.data());
        for (int j = 0; j < Sha1Size; ++j)
            t[j] ^= u[j];
    }
}

#if defined(__x86_64__)

#define SHA_TARGET [[gnu::target("sha,ssse3,sse4.1")]]

// The processor's SHA extensions (leaf 7), SSSE3 and SSE4.1 (leaf 1).
bool HasShaInstructions()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    return ssse3 && sse41 && (ebx & bit_SHA) != 0;
}

// A SHA-1 state in the instructions' layout: a, b, c, d from the highest word down; e in the
// highest word of its own register, the others 0.
struct ShaState {
    __m128i abcd;
    __m128i e;
};

SHA_TARGET inline ShaState StateOf(const SHA_CTX& context)
{
    return {_mm_set_epi32(static_cast<int>(context.h0), static_cast<int>(context.h1), static_cast<int>(context.h2),
                          static_cast<int>(context.h3)),
            _mm_set_epi32(static_cast<int>(context.h4), 0, 0, 0)};
}

// Reverses the 16 bytes: big-endian words into the state's layout and back.
SHA_TARGET inline __m128i Reversed(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL));
}

SHA_TARGET inline ShaState StateOf(const Digest& digest)
{
    uint32_t e = 0;
    std::memcpy(&e, digest.data() + 16, sizeof e);
    return {Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digest.data()))),
            _mm_set_epi32(static_cast<int>(__builtin_bswap32(e)), 0, 0, 0)};
}

SHA_TARGET inline void Store(const ShaState& s, Digest& digest)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digest.data()), Reversed(s.abcd));
    const uint32_t e = __builtin_bswap32(static_cast<uint32_t>(_mm_extract_epi32(s.e, 3)));
    std::memcpy(digest.data() + 16, &e, sizeof e);
}

template <int Group>
SHA_TARGET inline __m128i Rounds(__m128i abcd, __m128i e)
{
    return _mm_sha1rnds4_epu32(abcd, e, Group / 5);
}

// Two lanes of the 80 rounds over one block each, the message in the state's layout (word 0 of the
// block in the highest word of m[0]); the lanes interleave, so that each fills the other's waits.
template <int Group = 0>
SHA_TARGET inline void Compress(ShaState (&state)[2], __m128i (&m)[2][4], __m128i (&previous)[2],
                                const ShaState (&start)[2])
{
    for (int lane = 0; lane < 2; ++lane) {
        const __m128i e = Group == 0 ? _mm_add_epi32(state[lane].e, m[lane][0])
                                     : _mm_sha1nexte_epu32(previous[lane], m[lane][Group % 4]);
        previous[lane] = state[lane].abcd;
        state[lane].abcd = Rounds<Group>(state[lane].abcd, e);
        if constexpr (Group + 4 < 20) {
            __m128i& next = m[lane][Group % 4];
            next = _mm_sha1msg2_epu32(
                _mm_xor_si128(_mm_sha1msg1_epu32(next, m[lane][(Group + 1) % 4]), m[lane][(Group + 2) % 4]),
                m[lane][(Group + 3) % 4]);
        }
    }
    if constexpr (Group + 1 < 20) {
        Compress<Group + 1>(state, m, previous, start);
    } else {
        for (int lane = 0; lane < 2; ++lane) {
            state[lane].e = _mm_sha1nexte_epu32(previous[lane], start[lane].e);
            state[lane].abcd = _mm_add_epi32(state[lane].abcd, start[lane].abcd);
        }
    }
}

// Two lanes of one HMAC of a digest each: the digest's state in `s` becomes its code's.
SHA_TARGET inline void CodeOfDigests(const ShaState& inner, const ShaState& outer, ShaState (&s)[2])
{
    // The message of one digest: its five words, the padding bit, zeros and the length.
    const __m128i padding = _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0);
    const __m128i length = _mm_set_epi32(0, 0, 0, static_cast<int>(DigestMessageBits));
    for (const ShaState* pad : {&inner, &outer}) {
        __m128i m[2][4];
        __m128i previous[2];
        const ShaState start[2] = {*pad, *pad};
        for (int lane = 0; lane < 2; ++lane) {
            m[lane][0] = s[lane].abcd;
            m[lane][1] = _mm_or_si128(s[lane].e, padding);
            m[lane][2] = _mm_setzero_si128();
            m[lane][3] = length;
        }
        s[0] = *pad;
        s[1] = *pad;
        Compress(s, m, previous, start);
    }
}

// IterateWithLibrary for two key blocks at once.
SHA_TARGET void IterateTwo(const HmacSha1& hmac, Digest (&u)[2], Digest (&t)[2], int iterations)
{
    const ShaState inner = StateOf(hmac.inner());
    const ShaState outer = StateOf(hmac.outer());
    ShaState s[2] = {StateOf(u[0]), StateOf(u[1])};
    ShaState sum[2] = {s[0], s[1]};
    for (int i = 1; i < iterations; ++i) {
        CodeOfDigests(inner, outer, s);
        for (int lane = 0; lane < 2; ++lane) {
            sum[lane].abcd = _mm_xor_si128(sum[lane].abcd, s[lane].abcd);
            sum[lane].e = _mm_xor_si128(sum[lane].e, s[lane].e);
        }
    }
    for (int lane = 0; lane < 2; ++lane)
        Store(sum[lane], t[lane]);
}

#else

bool HasShaInstructions()
{
    return false;
}

void IterateTwo(const HmacSha1&, Digest (&)[2], Digest (&)[2], int) {}

#endif

}  // namespace

QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int iterations, int size, Sha1Rounds rounds)
{
    if (iterations < 1 || size < 0)
        throw std::invalid_argument("A key needs at least one iteration and a size.");
    static const bool hasShaInstructions = HasShaInstructions();
    const bool twoLanes = rounds == Sha1Rounds::Fastest && hasShaInstructions;
    HmacSha1 hmac(password);
    QByteArray key(size, '\0');
    Digest u[2];
    Digest t[2];
    for (int done = 0, block = 1; done < size; block += 2) {
        // Two key blocks at a time; the second may lie beyond the key and is then not used.
        for (int lane = 0; lane < 2; ++lane) {
            const int index = block + lane;
            const unsigned char bytes[] = {static_cast<unsigned char>(index >> 24),
                                           static_cast<unsigned char>(index >> 16),
                                           static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
            hmac.code(salt, bytes, sizeof bytes, u[lane].data());
        }
        if (twoLanes) {
            IterateTwo(hmac, u, t, iterations);
        } else {
            IterateWithLibrary(hmac, u[0], t[0], iterations);
            if (size - done > Sha1Size)
                IterateWithLibrary(hmac, u[1], t[1], iterations);
        }
        for (int lane = 0; lane < 2 && done < size; ++lane) {
            const int n = std::min(Sha1Size, size - done);
            std::memcpy(key.data() + done, t[lane].data(), static_cast<size_t>(n));
            done += n;
        }
    }
    for (int lane = 0; lane < 2; ++lane) {
        OPENSSL_cleanse(u[lane].data(), Sha1Size);
        OPENSSL_cleanse(t[lane].data(), Sha1Size);
    }
    return key;
}

}  // namespace platform::runfilekey
