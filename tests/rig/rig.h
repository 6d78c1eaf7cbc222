// All that a journey through the real programs needs.
#pragma once

#include <gmock/gmock.h>

#include "tests/rig/cable.h"
#include "tests/rig/desktop.h"
#include "tests/rig/listener.h"
#include "tests/rig/overhearer.h"
#include "tests/rig/peer_pc.h"
#include "tests/rig/printer.h"
#include "tests/rig/session.h"
#include "tests/rig/suite_folder.h"
#include "tests/rig/wait.h"
#include "tests/rig/window.h"
