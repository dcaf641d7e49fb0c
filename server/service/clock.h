// Times as the service keeps them: milliseconds since the epoch, shown in UTC.
#pragma once

#include <cstdint>
#include <string>

namespace corvantis::server {

/// Now, in milliseconds since the epoch.
int64_t NowMillis();

/// millis in UTC through strftime's format.
std::string FormatUTC(int64_t millis, const char* format);

}  // namespace corvantis::server
