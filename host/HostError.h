#pragma once
// Errors the host reports to its user. Bad input (files, arguments) exits with status 2.
#include <stdexcept>
#include <string>

namespace host {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
