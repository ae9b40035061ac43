// The program's messages in Russian, for the browser's page, whose own
// texts are Russian: the messages are written in English by the run (as
// the command line shows them) and turned into Russian here, whole line by
// whole line, by their shapes.
#pragma once

#include <string>
#include <string_view>

namespace batch {

// One line of the program's messages ("tessavo-batch: ring.csv:7: the link
// fails: ...") in Russian, with the program's name left off and the file,
// the line, the columns and the texts kept as they are. A line of a shape
// not known here comes back as it is, so that nothing is lost.
std::string RussianMessage(std::string_view line);

}  // namespace batch
