/*
 * Turns an errno from opening or using a serial device into "<path>: <reason>." text. For a
 * permission error it reads the device's group with stat and getgrgid and checks the process's
 * groups, so it can tell the user which group to join. Other known codes map to fixed phrases, and
 * unknown codes map to strerror. An empty path shows as "(no device)".
 */
#include "platform/serial_open_failure.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace mivora::platform {

namespace {

// The effective group is checked first because getgroups need not list it. A count of 0 asks only
// how many groups there are.
bool userIsInGroup(gid_t group) {
  if (getegid() == group) return true;
  int count = getgroups(0, nullptr);
  // If the count fails or there are no groups, the user counts as not a member.
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // Keeps the count that the second call actually stored.
  count = getgroups(count, groups.data());
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

std::string permissionReason(const std::string& path) {
  struct stat info {};
  // If the device cannot be stat-ed, no group can be named, so only the plain phrase is given.
  if (stat(path.c_str(), &info) != 0) return "permission denied";
  const group* owner = getgrgid(info.st_gid);
  // A group with no entry is shown by its number.
  std::string name = owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
  // Joining the group is advised only when the mode gives the group some access. For example, mode
  // 0660 for a user outside the group gives the usermod hint.
  if ((info.st_mode & S_IRWXG) != 0 && !userIsInGroup(info.st_gid)) {
    return "permission denied; serial ports belong to the group \"" + name +
           "\" and you are not a member of it (add yourself with \"usermod -aG " + name +
           " $USER\" as root, then log in again)";
  }
  // Reached when the group has no access bits or the user already belongs to it.
  return "permission denied (the device belongs to the group \"" + name + "\")";
}

}  // namespace

std::string describeSerialOpenFailure(const std::string& path, int error) {
  std::string reason;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      reason = "no such device";
      break;
    case EACCES:
    case EPERM:
      reason = permissionReason(path);
      break;
    case EBUSY:
    case EWOULDBLOCK:
      reason = "the device is in use by another program";
      break;
    case EIO:
    case ENXIO:
    case ENODEV:
      reason = "no serial hardware answers at this device";
      break;
    case ENOTTY:
      reason = "this is not a serial device";
      break;
    default:
      // Any other code falls back to the system's own text for it.
      reason = std::strerror(error);
      break;
  }
  return (path.empty() ? std::string("(no device)") : path) + ": " + reason + ".";
}

std::string describeSerialLineLoss(const std::string& path, int error) {
  std::string reason = "the device went away during the transfer";
  // An error of 0 means poll reported a hang-up, so there is no errno to show.
  if (error != 0) reason += std::string(" (") + std::strerror(error) + ")";
  else reason += " (the line was hung up)";
  return (path.empty() ? std::string("(no device)") : path) + ": " + reason + ".";
}

}  // namespace mivora::platform
