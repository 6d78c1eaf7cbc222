// A client: the window in which the user picks the source's data files and transfers them into the store.
#pragma once

#include "transfer/ui/port_dialogs.h"
#include "transfer/ui/site_list.h"
#include "win/single_instance.h"

namespace qarv::transfer {

void RunClient(const win::SingleInstance& instance, SiteList& sites, Connection connection);

}  // namespace qarv::transfer
