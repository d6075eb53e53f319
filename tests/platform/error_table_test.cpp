/*
 * Checks how a failed system call's errno becomes one of the program's error numbers, first as a
 * plain mapping and then through ThrowErrno, whose exception carries both the number and the
 * system's wording. The mapping is many to one, so the number alone doesn't tell which errno
 * caused it.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

TEST(ErrorNumberFromErrno, MapsEachSystemFailureToItsErrorNumber) {
  struct Case {
    int errno_value;
    int error_number;
  };
  // ENOSPC, EDQUOT and EFBIG, for instance, all end as kDiskFull.
  const Case cases[] = {
      {ENOENT, err::kFileNotFound},       {ENOTDIR, err::kPathNotFound},
      {EACCES, err::kPermissionDenied},   {EPERM, err::kPermissionDenied},
      {EROFS, err::kPermissionDenied},    {ENOSPC, err::kDiskFull},
      {EDQUOT, err::kDiskFull},           {EFBIG, err::kDiskFull},
      {EMFILE, err::kTooManyFiles},       {ENFILE, err::kTooManyFiles},
      {ENAMETOOLONG, err::kBadFileName},  {EISDIR, err::kPathFileAccessError},
      {ELOOP, err::kPathFileAccessError}, {EBADF, err::kBadFileNameOrNumber},
      {EBUSY, err::kFileAlreadyOpen},     {ENXIO, err::kDeviceUnavailable},
      {ENODEV, err::kDeviceUnavailable},  {ETIMEDOUT, err::kDeviceTimeout},
      {EPIPE, err::kDeviceFault},         {ENOMEM, err::kOutOfMemory},
      {EIO, err::kDeviceIoError},         {EPROTO, err::kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorNumberFromErrno(c.errno_value), c.error_number) << "errno " << c.errno_value;
  }
}

TEST(ThrowErrno, CarriesTheSystemsDescription) {
  try {
    ThrowErrno(ENOSPC);
    // Reached only if ThrowErrno returns; FAIL records the failure and leaves the test without
    // entering the handler.
    FAIL() << "nothing thrown";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ErrorNumber(), err::kDiskFull);
    EXPECT_EQ(error.Detail(), "No space left on device");
    // The message joins the program's number, not the errno, with the system's text.
    EXPECT_STREQ(error.what(), "error 61 (No space left on device)");
  }
}

}  // namespace
}  // namespace colsift
