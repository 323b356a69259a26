#pragma once

/// @file
/// WIDGETS_API: marks what the library exports.

/// @def WIDGETS_API
/// Marks a public class or free function of the library, which is compiled with
/// hidden visibility, so that a shared build exports its public API and nothing
/// else: `class WIDGETS_API Button ...`, `WIDGETS_API OpenResult OpenTermScreen();`.
/// Templates and inline functions need no mark; in a static build it changes nothing.
#if defined(__GNUC__) || defined(__clang__)
#define WIDGETS_API __attribute__((visibility("default")))
#else
#define WIDGETS_API
#endif
