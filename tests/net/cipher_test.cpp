// The key exchange, the built-in AES-256 and the outside cipher library binding.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "net/cipher.h"
#include "net/netclient.h"
#include "support/net/testserver.h"

namespace {

// FIPS-197 appendix C.3 (AES-256).
const uint8_t kKey[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
const uint8_t kPlain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
// Besides checking the AES itself, later tests compare against this block to tell which
// implementation ran: built-in AES gives exactly these bytes for kPlain under kKey, the XOR
// library does not.
const uint8_t kCipher[16] = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                             0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};

std::string LibraryFolder(const char* kind) { return std::string(ZV_CIPHERLIB_DIR) + "/" + kind; }

// Computes the digest through OpenSSL rather than Md5OfFile, so the handshake test below has an
// independent value to look for. A file that cannot be opened reads as empty and yields the MD5 of
// no data instead of an error.
std::string FileMd5Hex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        // High half first, two digits per byte: 0x0A becomes "0a", so leading zeros are kept.
        hex += digits[md[i] >> 4];
        hex += digits[md[i] & 15];
    }
    return hex;
}

}  // namespace

TEST(NetCipher, KeyMessageLayout) {
    RsaSessionKey key;
    ASSERT_TRUE(key.Generate());
    uint8_t digest[16];
    // Sixteen different values, 0xA0 to 0xAF, so a shifted or reversed copy of the digest would
    // show.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t message[kKeyMessageBytes];
    ASSERT_TRUE(BuildKeyMessage(digest, key, message));
    EXPECT_EQ(0, std::memcmp(message, digest, 16));
    // The DER key starts after the 16 digest bytes. 0x48 announces 72 bytes of content, and 0x41 a
    // 65-byte integer: a zero sign byte and a 64-byte modulus.
    const uint8_t head[5] = {0x30, 0x48, 0x02, 0x41, 0x00};
    const uint8_t tail[5] = {0x02, 0x03, 0x01, 0x00, 0x01};
    EXPECT_EQ(0, std::memcmp(message + 16, head, 5));
    // The exponent 65537 follows the modulus: 16 digest bytes, 2 of sequence header, 2 of integer
    // header and 65 of integer make offset 85. Its five bytes end the message at 90.
    EXPECT_EQ(0, std::memcmp(message + 85, tail, 5));

    // A 32-byte key enciphered to that public key (PKCS#1 v1.5) comes back whole.
    const unsigned char* der = message + 16;
    // d2i_PublicKey moves the pointer it is given past the parsed bytes, which is why der is a
    // separate variable.
    EVP_PKEY* pub = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &der, kPublicKeyDerBytes);
    ASSERT_NE(pub, nullptr);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pub, nullptr);
    ASSERT_EQ(EVP_PKEY_encrypt_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING), 1);
    uint8_t blob[64];
    size_t blobLength = sizeof blob;
    // blobLength goes in as the room in blob and comes out as the bytes written. PKCS#1 v1.5
    // padding takes at least 11 of the 64 bytes, so the 32-byte key fits.
    ASSERT_EQ(EVP_PKEY_encrypt(ctx, blob, &blobLength, kKey, sizeof kKey), 1);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pub);
    ASSERT_EQ(blobLength, 64u);
    uint8_t back[64];
    ASSERT_EQ(key.Decrypt(blob, 64, back, sizeof back), 32);
    EXPECT_EQ(0, std::memcmp(back, kKey, 32));
    blob[10] ^= 0x40;  // a damaged block does not give a 32-byte key
    EXPECT_NE(key.Decrypt(blob, 64, back, sizeof back), 32);
}

TEST(NetCipher, BuiltinAesIsSingleBlockAes256) {
    CipherLibrary none;
    SessionCipher cipher;
    cipher.Setup(kKey, 1, 0, none);
    uint8_t data[32];
    std::memcpy(data, kPlain, 16);
    // Two equal plaintext blocks must give two equal cipher blocks; a chained mode would make the
    // second one differ.
    std::memcpy(data + 16, kPlain, 16);
    cipher.EncryptBlocks(data, sizeof data);
    EXPECT_EQ(0, std::memcmp(data, kCipher, 16));
    EXPECT_EQ(0, std::memcmp(data + 16, kCipher, 16));  // no chaining
    cipher.DecryptBlocks(data, sizeof data);
    EXPECT_EQ(0, std::memcmp(data, kPlain, 16));

    // The single-block entry points agree with the block runs.
    CipherState enc, dec;
    // The parameter 77 is deliberately not zero: the results below must still be plain AES-256, so
    // the built-in key setup may not let it influence the schedule.
    BuiltinSetKey(kKey, 77, &enc, &dec);
    uint8_t block[16];
    std::memcpy(block, kPlain, 16);
    // Input and output are the same buffer, so the entry point has to cope with working in place.
    BuiltinEncrypt(block, block, &enc);
    EXPECT_EQ(0, std::memcmp(block, kCipher, 16));
    BuiltinDecrypt(block, block, &dec);
    EXPECT_EQ(0, std::memcmp(block, kPlain, 16));
}

TEST(NetCipher, NoLibrary) {
    CipherLibrary library;
    TempDir empty;
    EXPECT_FALSE(library.Load(empty.str()));
    EXPECT_FALSE(library.Load("relative/folder"));
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(std::string(16, '\0'), std::string(reinterpret_cast<const char*>(library.Digest()), 16));
    // The || under EXPECT_FALSE demands that all three are false, not just one of them.
    EXPECT_FALSE(library.HasOwnSetKey() || library.HasOwnEncrypt() || library.HasOwnDecrypt());
    // Any mode then runs on the built-in AES.
    SessionCipher cipher;
    // Mode 2 asks for the library's cipher and passes a parameter, yet with nothing loaded the
    // result must equal the standard AES block.
    cipher.Setup(kKey, 2, 0x1234, library);
    uint8_t block[16];
    std::memcpy(block, kPlain, 16);
    cipher.EncryptBlocks(block, 16);
    EXPECT_EQ(0, std::memcmp(block, kCipher, 16));
}

TEST(NetCipher, LibraryWithAllEntryPoints) {
    CipherLibrary library;
    ASSERT_TRUE(library.Load(LibraryFolder("full")));
    EXPECT_TRUE(library.HasOwnSetKey() && library.HasOwnEncrypt() && library.HasOwnDecrypt());
    uint8_t digest[16];
    ASSERT_TRUE(Md5OfFile(LibraryFolder("full") + "/code.dll", digest));
    EXPECT_EQ(0, std::memcmp(digest, library.Digest(), 16));

    // Mode 2: the library's cipher, keyed with the server's parameter.
    SessionCipher cipher;
    // The test library uses just the low byte of the parameter, so 0x1234 acts as 0x34 in the
    // check below.
    cipher.Setup(kKey, 2, 0x1234, library);
    uint8_t block[16];
    std::memcpy(block, kPlain, 16);
    cipher.EncryptBlocks(block, 16);
    // With this key kKey[i] ^ kKey[i + 16] is 0x10 at each position, so the pad byte is 0x10 ^
    // 0x34 = 0x24. Plain bytes 0x00 and 0x11 become 0x24 and 0x35.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], kPlain[i] ^ kKey[i] ^ kKey[i + 16] ^ 0x34) << i;
    cipher.DecryptBlocks(block, 16);
    EXPECT_EQ(0, std::memcmp(block, kPlain, 16));

    // Mode 1 is the built-in AES even with the library present.
    cipher.Setup(kKey, 1, 0x1234, library);
    std::memcpy(block, kPlain, 16);
    cipher.EncryptBlocks(block, 16);
    EXPECT_EQ(0, std::memcmp(block, kCipher, 16));
}

TEST(NetCipher, LibraryMissingEntryPointsFallsBackOneByOne) {
    CipherLibrary library;
    ASSERT_TRUE(library.Load(LibraryFolder("partial")));
    EXPECT_TRUE(library.HasOwnEncrypt());
    EXPECT_FALSE(library.HasOwnSetKey());
    EXPECT_FALSE(library.HasOwnDecrypt());
    SessionCipher cipher;
    // With no set_key in the library, the built-in key setup fills both states, and the two
    // directions then run on different implementations.
    cipher.Setup(kKey, 2, 0, library);
    uint8_t block[16];
    std::memcpy(block, kCipher, 16);
    cipher.DecryptBlocks(block, 16);  // built-in decipher
    EXPECT_EQ(0, std::memcmp(block, kPlain, 16));
    cipher.EncryptBlocks(block, 16);  // the library's encipher over the state it was given
    // The library XORs the block with the first 16 bytes of a state laid out for AES, so the
    // output has no meaning of its own. Differing from kCipher is the proof that the built-in
    // encipher was not used.
    EXPECT_NE(0, std::memcmp(block, kCipher, 16));
}

TEST(NetCipher, KeyMessageCarriesTheLibraryDigest) {
    TestServer server("hello key\nexpect x\nshort 3 1\n");
    ASSERT_TRUE(server.Started());
    NetClient client(LibraryFolder("full"));
    ASSERT_TRUE(client.Library().Loaded());
    client.Connect(server.Address().c_str());
    // The handshake runs in the background, so the test waits for it to get far enough before
    // sending the "x" line that the server script expects.
    ASSERT_TRUE(WaitUntil([&] { return client.HandshakeState() >= 2; }));
    client.Send("x\r\n", 3);
    EXPECT_EQ(CollectCount(client, 2).back(), Short(3, {1}));
    // The server logs the digest it received, which must be that of the library file itself and
    // not the zeros a client without a library would hold.
    EXPECT_NE(server.Log().find("key digest=" + FileMd5Hex(LibraryFolder("full") + "/code.dll")), std::string::npos);
    client.Disconnect();
}
