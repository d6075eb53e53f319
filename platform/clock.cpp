/*
 * Turns a local time into date and time text, read from the system clock or from a replacement
 * function. One mutex guards that function both while it is swapped and while it runs, so the
 * function must not call SetClockForTesting itself.
 */
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

#include "platform/destination.h"

namespace colsift::platform {
namespace {

std::mutex clock_mutex;
std::function<std::tm()> clock_override;

std::tm SystemLocalTime() {
  static std::once_flag zone_loaded;
  // localtime_r need not load the time zone, so tzset runs once first.
  std::call_once(zone_loaded, [] { ::tzset(); });
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace

DateTimeText CurrentDateTime() {
  std::tm local {};
  {
    std::lock_guard lock(clock_mutex);
    local = clock_override ? clock_override() : SystemLocalTime();
  }
  // Sized for any int, so odd values from a test clock can't overflow the text.
  char date[48];
  char time[48];
  // tm_mon counts from 0 and tm_year from 1900: 0, 5 and 125 give 01-05-2025.
  std::snprintf(date, sizeof date, "%02ld-%02d-%04ld", local.tm_mon + 1L, local.tm_mday,
                local.tm_year + 1900L);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return {date, time};
}

void SetClockForTesting(std::function<std::tm()> local_time) {
  std::lock_guard lock(clock_mutex);
  clock_override = std::move(local_time);
}

}  // namespace colsift::platform
