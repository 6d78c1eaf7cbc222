#include "comms/files/vsk_channel_file.h"

#include <gtest/gtest.h>

namespace qarv::comms {
namespace {}  // namespace
}  // namespace qarv::comms
