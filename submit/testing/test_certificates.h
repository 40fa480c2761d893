#pragma once

#include <string>

/// A certificate authority and a server certificate for "localhost" signed by it, made by
/// `openssl req` in a fresh temporary folder that goes with the object.
class TestCertificates {
 public:
  TestCertificates() = default;
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;
  ~TestCertificates();

  /// Makes the folder and the files; false with `error` set when openssl fails.
  bool Make(std::string* error);

  std::string CaFile() const { return m_folder + "/ca.pem"; }
  std::string CertFile() const { return m_folder + "/server.pem"; }
  std::string KeyFile() const { return m_folder + "/server.key"; }

 private:
  std::string m_folder;
};
