// Errors are values: every fallible operation returns a Result<T>, and only the
// command layer turns an Error into an exit status. Libraries that throw are
// caught at the edge of the thin layers in this folder.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace corvantis {

struct Error {
  std::string message;
};

template <typename T>
using Result = std::expected<T, Error>;

/// Result of an operation that yields nothing on success.
using Status = std::expected<void, Error>;

inline std::unexpected<Error> Fail(std::string message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

/// Adds a short context prefix: Wrap("loading config", e) gives "loading config: <e>".
inline Error Wrap(std::string_view context, const Error& cause) {
  std::string text(context);
  text += ": ";
  text += cause.message;
  return Error{std::move(text)};
}

}  // namespace corvantis
