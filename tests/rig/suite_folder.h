// The test's own copy of the suite: its files and its programs.
#pragma once

#include "common/base/bytes.h"
#include "common/suite/programs.h"

namespace qarv::rig {

// A path in the suite's folder, which has blanks in it.
[[nodiscard]] std::string SuitePath(std::string_view name = "");

// A program or DLL that was built TEST_ONLY.
[[nodiscard]] std::string TestBinaryPath(std::string_view name);

// Starts a program of the suite by its file name, or any other by its path, in its own folder.
win::Process Start(const std::string& program, const std::string& arguments = "");

// The programs that this test started and that have ended since, with their exit codes; empty when none has.
[[nodiscard]] std::string DescribeEndedPrograms();

// Every process of the session, whoever started it, by file name and id.
[[nodiscard]] std::string DescribeRunningPrograms();

// Ends what this test started and left running, so that the next test in the session starts from a clean desktop.
void EndStartedPrograms();

// Returns the exit code.
DWORD WaitForExit(const win::Process& process);
[[nodiscard]] bool IsRunning(const win::Process& process);

// Whether any process has that file name, whoever started it.
[[nodiscard]] bool IsRunning(std::string_view program);

// PutFile creates the folder too. An absent file has no contents.
void PutFile(const std::string& path, ByteView bytes);
void PutFile(const std::string& path, std::string_view text);
[[nodiscard]] bool FileExists(const std::string& path);
[[nodiscard]] Bytes FileBytes(const std::string& path);
[[nodiscard]] std::string FileText(const std::string& path);

}  // namespace qarv::rig
