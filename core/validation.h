#pragma once
// The validation mode (CMake option KESTRELLE_VALIDATE, on in the sanitizer build, off in
// Release): checks of what the release build trusts, which stop the program with a message
// when one fails. Off, every check compiles to nothing.

#ifdef KESTRELLE_VALIDATE
inline constexpr bool kValidating = true;
#else
inline constexpr bool kValidating = false;
#endif

/// Ticks between two checks of the whole state's invariants.
inline constexpr int kValidationTickInterval = 64;

/// Writes "kestrelle: validation failed: <what>" to stderr and aborts.
[[noreturn]] void validationFailed(const char* what);

/// With validation on, stops the program when `holds` is false.
inline void validate(bool holds, const char* what) {
  if constexpr (kValidating) {
    if (!holds) validationFailed(what);
  }
}
