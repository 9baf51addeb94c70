/*
 * Enciphers the connection's traffic in 16-byte blocks and makes the key material for the
 * exchange. CipherLibrary holds three function pointers that stay on the built-in AES routines
 * until Load finds replacements; SessionCipher::Setup copies the block pointers and keys both
 * states. Load must therefore come before Setup, and the library must stay loaded while a session
 * uses its pointers. RsaSessionKey supplies the public key that BuildKeyMessage puts behind a
 * digest, and the same object must be kept to decrypt what was enciphered with that key.
 */
#include "net/cipher.h"

#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

CipherState::~CipherState() {
    if (ctx) EVP_CIPHER_CTX_free(ctx);
}

namespace {

// Keys a state's built-in context for one direction.
void KeyBuiltin(CipherState* state, const unsigned char* key, bool encrypt) {
    // The context is made once and reused, so keying again replaces the old key. If the allocation
    // fails, ctx stays null and RunBuiltin does nothing.
    if (!state->ctx) state->ctx = EVP_CIPHER_CTX_new();
    if (!state->ctx) return;
    EVP_CipherInit_ex(state->ctx, EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    // Must follow the init. With padding on, a decrypting update holds back its last block until a
    // final call, so a single 16-byte block would put out nothing.
    EVP_CIPHER_CTX_set_padding(state->ctx, 0);
}

// No final call is made: with padding off and whole blocks, the update puts out as many bytes as
// it takes in and the context stays ready for the next message.
void RunBuiltin(CipherState* state, const unsigned char* in, unsigned char* out, size_t size) {
    if (!state || !state->ctx || size == 0) return;
    int outLength = 0;
    EVP_CipherUpdate(state->ctx, out, &outLength, in, static_cast<int>(size));
}

}  // namespace

void BuiltinSetKey(const unsigned char* key, int, void* encryptState, void* decryptState) {
    KeyBuiltin(static_cast<CipherState*>(encryptState), key, true);
    KeyBuiltin(static_cast<CipherState*>(decryptState), key, false);
}

void BuiltinEncrypt(const unsigned char* in, unsigned char* out, void* state) {
    RunBuiltin(static_cast<CipherState*>(state), in, out, kCipherBlock);
}

void BuiltinDecrypt(const unsigned char* in, unsigned char* out, void* state) {
    RunBuiltin(static_cast<CipherState*>(state), in, out, kCipherBlock);
}

std::string ProgramFolder() {
    std::vector<char> path(4096);
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return "/";
    // readlink adds no terminator, so the length comes from n. /opt/game/client gives /opt/game,
    // while /client has its slash at 0 and gives /.
    std::string full(path.data(), static_cast<size_t>(n));
    size_t slash = full.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return full.substr(0, slash);
}

bool Md5OfFile(const std::string& path, uint8_t digest[16]) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    bool ok = md && EVP_DigestInit_ex(md, EVP_md5(), nullptr) == 1;
    unsigned char chunk[65536];
    size_t total = 0;
    while (ok) {
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        total += n;
        ok = EVP_DigestUpdate(md, chunk, n) == 1;
    }
    unsigned int length = 0;
    unsigned char out[EVP_MAX_MD_SIZE];
    // total is checked again because the file can shrink to nothing between stat and the reads;
    // digest is written only when each digest step succeeded.
    ok = ok && total > 0 && EVP_DigestFinal_ex(md, out, &length) == 1 && length == 16;
    if (ok) std::memcpy(digest, out, 16);
    EVP_MD_CTX_free(md);
    std::fclose(file);
    return ok;
}

CipherLibrary::~CipherLibrary() { Unload(); }

bool CipherLibrary::Load(const std::string& folder) {
    Unload();
    // Only an absolute folder: a relative name would let the loader search elsewhere.
    if (folder.empty() || folder[0] != '/') return false;
    std::string path = folder + "/" + kFileName;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // RTLD_NOW makes unresolved functions fail here instead of at their first call, and RTLD_LOCAL
    // keeps such common names as encrypt out of the lookup for later libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    if (void* p = dlsym(handle_, "set_key")) setKey_ = reinterpret_cast<CipherSetKeyFn>(p);
    if (void* p = dlsym(handle_, "encrypt")) encrypt_ = reinterpret_cast<CipherBlockFn>(p);
    if (void* p = dlsym(handle_, "decrypt")) decrypt_ = reinterpret_cast<CipherBlockFn>(p);
    if (!Md5OfFile(path, digest_)) std::memset(digest_, 0, sizeof digest_);
    return true;
}

void CipherLibrary::Unload() {
    setKey_ = BuiltinSetKey;
    encrypt_ = BuiltinEncrypt;
    decrypt_ = BuiltinDecrypt;
    std::memset(digest_, 0, sizeof digest_);
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

SessionCipher::SessionCipher() = default;
SessionCipher::~SessionCipher() = default;

void SessionCipher::Setup(const uint8_t key[kSessionKeyBytes], uint8_t mode, int16_t parameter,
                          const CipherLibrary& library) {
    mode_ = mode;
    BuiltinSetKey(key, parameter, &encrypt_, &decrypt_);
    if (mode != 1) {
        // The library keys the same two states after the built-in has. It must keep within the 512
        // bytes, since ctx lies right behind them and the destructor still needs it.
        if (library.HasOwnSetKey()) library.SetKey()(key, parameter, &encrypt_, &decrypt_);
        libEncrypt_ = library.Encrypt();
        libDecrypt_ = library.Decrypt();
    } else {
        libEncrypt_ = BuiltinEncrypt;
        libDecrypt_ = BuiltinDecrypt;
    }
}

void SessionCipher::EncryptBlocks(uint8_t* data, size_t size) {
    // Rounds down: of 50 bytes 48 are enciphered and the last 2 stay as they are.
    size -= size % kCipherBlock;
    if (mode_ == 1 || libEncrypt_ == BuiltinEncrypt) {
        RunBuiltin(&encrypt_, data, data, size);  // ECB: every block on its own
        return;
    }
    for (size_t i = 0; i < size; i += kCipherBlock) libEncrypt_(data + i, data + i, &encrypt_);
}

void SessionCipher::DecryptBlocks(uint8_t* data, size_t size) {
    size -= size % kCipherBlock;
    if (mode_ == 1 || libDecrypt_ == BuiltinDecrypt) {
        RunBuiltin(&decrypt_, data, data, size);
        return;
    }
    for (size_t i = 0; i < size; i += kCipherBlock) libDecrypt_(data + i, data + i, &decrypt_);
}

RsaSessionKey::~RsaSessionKey() { Reset(); }

void RsaSessionKey::Reset() {
    if (key_) EVP_PKEY_free(key_);
    key_ = nullptr;
}

bool RsaSessionKey::Generate() {
    Reset();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    if (!ctx) return false;
    bool ok = EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 512) == 1;
    if (ok) {
        BIGNUM* exponent = BN_new();
        ok = exponent && BN_set_word(exponent, 65537) == 1 &&
             EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, exponent) == 1;
        BN_free(exponent);
    }
    ok = ok && EVP_PKEY_keygen(ctx, &key_) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) Reset();
    return ok;
}

size_t RsaSessionKey::PublicKeyDer(uint8_t* out, size_t max) const {
    if (!key_) return 0;
    // The type-specific form is the bare PKCS#1 key without an algorithm identifier. With data
    // null the encoder allocates the buffer, which is freed below even when it exceeds max.
    OSSL_ENCODER_CTX* enc =
        OSSL_ENCODER_CTX_new_for_pkey(key_, EVP_PKEY_PUBLIC_KEY, "DER", "type-specific", nullptr);
    if (!enc) return 0;
    unsigned char* data = nullptr;
    size_t length = 0;
    size_t result = 0;
    if (OSSL_ENCODER_to_data(enc, &data, &length) == 1 && length <= max) {
        std::memcpy(out, data, length);
        result = length;
    }
    OPENSSL_free(data);
    OSSL_ENCODER_CTX_free(enc);
    return result;
}

int RsaSessionKey::Decrypt(const uint8_t* in, size_t inLength, uint8_t* out, size_t outMax) const {
    if (!key_) return -1;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_, nullptr);
    if (!ctx) return -1;
    int result = -1;
    size_t length = 0;
    // The first decrypt call only asks for a buffer size, 64 bytes for a 512-bit key; the second
    // sets length to the true plain length, which is then compared with outMax.
    if (EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_decrypt(ctx, nullptr, &length, in, inLength) == 1) {
        std::vector<uint8_t> plain(length);
        if (EVP_PKEY_decrypt(ctx, plain.data(), &length, in, inLength) == 1 && length <= outMax) {
            std::memcpy(out, plain.data(), length);
            result = static_cast<int>(length);
        }
    }
    EVP_PKEY_CTX_free(ctx);
    return result;
}

bool BuildKeyMessage(const uint8_t digest[kLibraryDigestBytes], const RsaSessionKey& key,
                     uint8_t out[kKeyMessageBytes]) {
    uint8_t der[512];
    size_t length = key.PublicKeyDer(der, sizeof der);
    // 64 modulus bytes, a leading zero because the top bit is set, and a 2-byte header make 67;
    // the exponent takes 5 and the outer header 2, so 74. Any other length leaves out untouched.
    if (length != kPublicKeyDerBytes) return false;
    std::memcpy(out, digest, kLibraryDigestBytes);
    std::memcpy(out + kLibraryDigestBytes, der, kPublicKeyDerBytes);
    return true;
}
