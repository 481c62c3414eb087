#include "device/ca_store.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string_view>

namespace renovo::device {
namespace {

CURLcode useStore(CURL*, void* context, void* user) {
  auto* store = static_cast<X509_STORE*>(user);
  // set1: the context takes a reference of its own, so the store outlives it either way.
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), store);
  return CURLE_OK;
}

X509_STORE* loadRoots(const std::string& extraPem) {
  X509_STORE* store = X509_STORE_new();
  if (!store) return nullptr;
  // What libcurl sets on the stores it loads itself.
  X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info && info->cainfo) X509_STORE_load_file(store, info->cainfo);
  if (info && info->capath) X509_STORE_load_path(store, info->capath);
  if (!extraPem.empty()) {
    BIO* text = BIO_new_mem_buf(extraPem.data(), static_cast<int>(extraPem.size()));
    while (X509* certificate = text ? PEM_read_bio_X509(text, nullptr, nullptr, nullptr) : nullptr) {
      X509_STORE_add_cert(store, certificate);
      X509_free(certificate);
    }
    BIO_free(text);
  }
  // The reads end on an error once the text runs out; it is no failure of a transfer.
  ERR_clear_error();
  return store;
}

}  // namespace

CaStore::CaStore(std::string extraPem)
    : loading_(std::async(std::launch::async, [pem = std::move(extraPem)] { return loadRoots(pem); })) {}

CaStore::~CaStore() {
  if (loading_.valid()) store_ = loading_.get();
  if (store_) X509_STORE_free(store_);
}

bool CaStore::supported() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && info->ssl_version && std::string_view(info->ssl_version).starts_with("OpenSSL/");
}

x509_store_st* CaStore::store() {
  if (loading_.valid()) store_ = loading_.get();
  return store_;
}

bool CaStore::attach(void* easy) {
  X509_STORE* store = this->store();
  if (!store) return false;
  CURL* handle = static_cast<CURL*>(easy);
  if (curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &useStore) != CURLE_OK) return false;
  curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, store);
  // libcurl would otherwise load its default bundle and folder into each new context.
  curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  return true;
}

}  // namespace renovo::device
