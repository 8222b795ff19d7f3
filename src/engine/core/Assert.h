#pragma once
#include <functional>
#include <string>

namespace gr {

// Programmer errors go through one handler. The default logs and aborts; tests replace it to
// turn a broken contract into a failure they can observe.
using AssertHandler = std::function<void(const char* expr, const char* file, int line, const std::string& msg)>;
void SetAssertHandler(AssertHandler handler);
void ResetAssertHandler();
void AssertFailed(const char* expr, const char* file, int line, const std::string& msg);

}  // namespace gr

#define GR_ASSERT(cond, msg)                                              \
    do {                                                                  \
        if (!(cond)) ::gr::AssertFailed(#cond, __FILE__, __LINE__, (msg)); \
    } while (0)
