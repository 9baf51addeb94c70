#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The connection's block cipher and what the key exchange is made of.
//
// After the key exchange every byte in both directions travels in independent 16-byte
// blocks enciphered with the 32-byte session key: AES-256 on single blocks (no chaining),
// or the outside cipher library "code.dll" when the server asks for it.

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_pkey_st EVP_PKEY;

constexpr size_t kCipherBlock = 16;
constexpr size_t kSessionKeyBytes = 32;
constexpr size_t kLibraryDigestBytes = 16;
constexpr size_t kPublicKeyDerBytes = 74;  // PKCS#1 RSAPublicKey of a 512-bit key
constexpr size_t kKeyMessageBytes = kLibraryDigestBytes + kPublicKeyDerBytes;  // 90
constexpr size_t kKeyReplyBytes = 65;

// A cipher state as the library's entry points see it: the bytes are the library's to use
// (it gets the address of the struct, which is the address of the bytes). The built-in
// AES keeps its context beside them.
struct alignas(16) CipherState {
    unsigned char bytes[512] = {};
    EVP_CIPHER_CTX* ctx = nullptr;

    CipherState() = default;
    ~CipherState();
    CipherState(const CipherState&) = delete;
    CipherState& operator=(const CipherState&) = delete;
};

// The calling forms of the library's entry points.
using CipherSetKeyFn = void (*)(const unsigned char* key, int parameter, void* encryptState,
                                void* decryptState);
using CipherBlockFn = void (*)(const unsigned char* in, unsigned char* out, void* state);

// Built-in AES-256 with the same calling forms; the parameter plays no part.
void BuiltinSetKey(const unsigned char* key, int parameter, void* encryptState, void* decryptState);
void BuiltinEncrypt(const unsigned char* in, unsigned char* out, void* state);
void BuiltinDecrypt(const unsigned char* in, unsigned char* out, void* state);

// The outside cipher library. It is looked for only in one folder given by absolute path
// (the program's own folder by default), never through the loader's search path. Each
// entry point it lacks, or all three when it is absent, is the built-in one.
class CipherLibrary {
public:
    static constexpr const char* kFileName = "code.dll";

    CipherLibrary() = default;
    ~CipherLibrary();
    CipherLibrary(const CipherLibrary&) = delete;
    CipherLibrary& operator=(const CipherLibrary&) = delete;

    // Loads "<folder>/code.dll" when it exists; the folder must be absolute. Computes the
    // file's MD5 digest when it loaded; without the library the digest is 16 zero bytes.
    // True when the library loaded.
    bool Load(const std::string& folder);
    void Unload();

    bool Loaded() const { return handle_ != nullptr; }
    const uint8_t* Digest() const { return digest_; }
    CipherSetKeyFn SetKey() const { return setKey_; }
    CipherBlockFn Encrypt() const { return encrypt_; }
    CipherBlockFn Decrypt() const { return decrypt_; }
    // Which entry points came from the library (for diagnostics and tests).
    bool HasOwnSetKey() const { return setKey_ != BuiltinSetKey; }
    bool HasOwnEncrypt() const { return encrypt_ != BuiltinEncrypt; }
    bool HasOwnDecrypt() const { return decrypt_ != BuiltinDecrypt; }

private:
    void* handle_ = nullptr;
    CipherSetKeyFn setKey_ = BuiltinSetKey;
    CipherBlockFn encrypt_ = BuiltinEncrypt;
    CipherBlockFn decrypt_ = BuiltinDecrypt;
    uint8_t digest_[kLibraryDigestBytes] = {};
};

// The folder of the running program (absolute, no trailing slash).
std::string ProgramFolder();

// MD5 of a whole file; false when it cannot be read or is empty or a folder.
bool Md5OfFile(const std::string& path, uint8_t digest[16]);

// The keys of one connection, both directions.
class SessionCipher {
public:
    SessionCipher();
    ~SessionCipher();
    SessionCipher(const SessionCipher&) = delete;
    SessionCipher& operator=(const SessionCipher&) = delete;

    // Sets the session key up for the mode the server chose: 1 the built-in AES-256,
    // any other value the library's entry points (with the server's parameter).
    // The built-in contexts are always keyed too, so that a library that lacks one
    // entry point still gets a working built-in one.
    void Setup(const uint8_t key[kSessionKeyBytes], uint8_t mode, int16_t parameter,
               const CipherLibrary& library);

    // In place, whole blocks only (size a multiple of 16).
    void EncryptBlocks(uint8_t* data, size_t size);
    void DecryptBlocks(uint8_t* data, size_t size);

    uint8_t Mode() const { return mode_; }

private:
    CipherState encrypt_;
    CipherState decrypt_;
    CipherBlockFn libEncrypt_ = BuiltinEncrypt;
    CipherBlockFn libDecrypt_ = BuiltinDecrypt;
    uint8_t mode_ = 1;
};

// A fresh RSA-512 key (public exponent 65537) for one key exchange.
class RsaSessionKey {
public:
    RsaSessionKey() = default;
    ~RsaSessionKey();
    RsaSessionKey(const RsaSessionKey&) = delete;
    RsaSessionKey& operator=(const RsaSessionKey&) = delete;

    bool Generate();
    void Reset();
    // DER of the PKCS#1 RSAPublicKey; its length, or 0 on failure or when it exceeds max.
    size_t PublicKeyDer(uint8_t* out, size_t max) const;
    // PKCS#1 v1.5 decryption of one 64-byte block; the plain length or -1.
    int Decrypt(const uint8_t* in, size_t inLength, uint8_t* out, size_t outMax) const;
    bool Valid() const { return key_ != nullptr; }

private:
    EVP_PKEY* key_ = nullptr;
};

// Builds the 90-byte key message: the library digest, then the DER public key.
// False when the key does not encode to exactly 74 bytes.
bool BuildKeyMessage(const uint8_t digest[kLibraryDigestBytes], const RsaSessionKey& key,
                     uint8_t out[kKeyMessageBytes]);
