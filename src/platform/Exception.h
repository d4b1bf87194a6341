// Base of every exception the program raises. The message is UTF-8 and is
// what the application's standard error box shows.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Stream and file errors of the platform layer.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// Damaged or truncated zlib data.
class EZDecompressionError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EZCompressionError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// Index outside a list, e.g. a field a line does not have. The message names
// the index: "リストのインデックスが範囲を超えています (5)".
class EListError : public Exception {
 public:
  explicit EListError(long index)
      : Exception("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")"), index_(index) {}
  long Index() const { return index_; }

 private:
  long index_;
};

// A field that should hold a whole number and does not. The message names
// the field: "'abc' は整数ではありません".
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  static EConvertError NotInteger(const std::string& field) { return EConvertError("'" + field + "' は整数ではありません"); }
};
