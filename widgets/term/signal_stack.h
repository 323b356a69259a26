#pragma once

#include "widgets/export.h"

/// @file
/// UseSignalStack: lets a fatal signal on any thread give the terminal back.

namespace widgets {

/// Gives the calling thread an alternate signal stack of its own, kept until
/// the thread ends. While a terminal surface is begun, a fatal signal (a
/// crash, an abort) gives the terminal back on whichever thread it comes;
/// a stack overflow leaves no stack to do that on, except on a thread with an
/// alternate one. The thread that calls Begin gets one there, and so does
/// every thread the library starts; call this once at the start of each
/// thread of your own that runs while a surface is begun:
///
///     std::thread worker([] {
///       widgets::UseSignalStack();
///       Work();
///     });
///
/// A thread that has an alternate stack already (the sanitizers give their
/// own) keeps it. Calling it again on the same thread does nothing. Returns
/// false when the system refused one.
WIDGETS_API bool UseSignalStack();

}  // namespace widgets
