#include "secret.h"

#include <openssl/crypto.h>

void WipeSecret(std::string& text) {
  // The whole capacity: a shorter text may have been written over a longer one.
  text.resize(text.capacity());
  OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}
