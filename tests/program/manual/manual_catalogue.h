// The test catalogue of the manuals: the messages extracted from the
// manuals' sources (po/update_pot.sh), each translation marked "«…»",
// compiled by msgfmt into a folder of this process and bound to the
// program's text domain "quilmer". Writers recorded under it show which
// texts pass the catalogue and which stay as they are.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "manual_record.h"

namespace manual_catalogue {

// The marked translation of a German message: "«" + message + "»".
std::string marked(const std::string& german);

// The manuals' messages as extracted from their sources now (msgid order of
// the template); empty (a test failure added) when extraction fails.
const std::vector<std::string>& extractedMessages();

// Compiles the marked catalogue, with `replaced` translations instead of
// the marked ones for the messages named there, and binds the domain to it
// (language "de"). False, with a test failure naming the step, when a tool
// failed.
bool useMarkedCatalogue(const std::map<std::string, std::string>& replaced = {});

// Binds the domain to an empty folder: no catalogue, every text as written.
void useNoCatalogue();

// The calls of `writer` under the marked catalogue (with `replaced`); the
// domain is left without catalogue afterwards.
std::vector<manual_test::Call> recordUnderCatalogue(
    manual_test::Writer writer, const std::map<std::string, std::string>& replaced = {});

}  // namespace manual_catalogue
