#pragma once
#include <stdexcept>
#include <string>

namespace server::storage {

// The database could not be reached or failed a statement; callers report
// the service as unavailable.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A uniqueness rule refused the change (for example, a second account
// claiming the same identity at the same moment).
class StorageConflict : public StorageError {
 public:
  using StorageError::StorageError;
};

}  // namespace server::storage
