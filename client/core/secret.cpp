/*
 * Wipes with OPENSSL_cleanse, which is not optimised away like memset.
 */
#include "core/secret.h"

#include <openssl/crypto.h>

void WipeSecret(void* data, size_t size) {
    if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}
