// The server's data folder holds live SMS codes, the account database and private keys: it and
// those files are readable by the server's user alone.
#pragma once

#include <string>

namespace server {

// Makes `dir` (0700) and sets this process's file mask to 077, so the files the server makes
// there (database, log, outbox) are 0600. A folder or secret file that already allows others
// more is tightened, with a line in the log for each.
void PrepareDataFolder(const std::string& dir);

}  // namespace server
