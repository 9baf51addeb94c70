/* A stand-in for the outside cipher library: each byte is XORed with the key byte of its
   position and the low byte of the parameter. Built twice: with all three entry points
   and, with ZV_ONLY_ENCRYPT, with "encrypt" alone. */
#include <string.h>

#ifndef ZV_ONLY_ENCRYPT
void set_key(const unsigned char* key, int parameter, void* encryptState, void* decryptState) {
    unsigned char pad[16];
    for (int i = 0; i < 16; ++i) pad[i] = (unsigned char)(key[i] ^ key[i + 16] ^ (unsigned char)parameter);
    memcpy(encryptState, pad, 16);
    memcpy(decryptState, pad, 16);
}

void decrypt(const unsigned char* in, unsigned char* out, void* state) {
    const unsigned char* pad = (const unsigned char*)state;
    for (int i = 0; i < 16; ++i) out[i] = in[i] ^ pad[i];
}
#endif

void encrypt(const unsigned char* in, unsigned char* out, void* state) {
    const unsigned char* pad = (const unsigned char*)state;
    for (int i = 0; i < 16; ++i) out[i] = in[i] ^ pad[i];
}
