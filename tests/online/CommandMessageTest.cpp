// One command message as a peer sends it, and what a hostile one gets: one error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "online/CommandMessage.h"

namespace gw {
namespace {

// Turns JSON text from a peer into a typed command, or into an error that starts with the label
// given as second argument. A good message is checked field by field, with tiles written as
// "x,y,z" and the path kept in order; bad ones are compared by their whole error text.
TEST(CommandMessage, ReadsAMessageAsThePeerWritesIt) {
    auto m = parseCommandMessage(
        R"({"warActor":"100004:2","target":"100013:7","path":["1,0,0","0,0,0"],"pos":"2,0,0","uuid":"dev","type":"Attack"})",
        "peer");
    ASSERT_TRUE(m.ok()) << m.error().message();
    EXPECT_EQ(m->type, MessageType::Attack);
    EXPECT_EQ(m->warActor, "100004:2");
    EXPECT_EQ(m->target, "100013:7");
    EXPECT_EQ(m->path, (std::vector<Vector3Int>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(m->pos, (Vector3Int{2, 0, 0}));
}

TEST(CommandMessage, AHostileMessageGivesOneShortLine) {
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');  // within the size limit
    // The padding alone is 64 << 10 = 65,536 characters, so the JSON around it passes the size
    // limit. Quoted input is cut after 80 characters: for "pos" these are the 6 of {"x":" and 74
    // ones.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"type\":\"Wait\",\"pad\":\"" + std::string(64 << 10, ' ') + "\"}",
         "peer: the message is larger than 64 KiB"},
        {"{\"type\":\"Wait\",\"pos\":" + deep + "}", "peer:1: arrays and objects nested deeper than 64 levels"},
        {R"({"type":"JoinRoom"})", "peer: message: \"JoinRoom\" is not a command"},
        {"{\"type\":\"" + std::string(500, 'T') + "\"}",
         "peer: message: unknown type \"" + std::string(80, 'T') + "...\""},
        {R"({"type":"Wait","warActor":"100004:2","path":["0,0,0","0,0,0"],"pos":{"x":")" + std::string(300, '1') +
             "\"}}",
         "peer: message: malformed tile in \"pos\": {\"x\":\"" + std::string(74, '1') + "..."},
        {"{\"type\":\"Wait\",\"warActor\":\"a\\nb\",\"path\":[\"0,0,0\",\"0,0,0\"]}",
         "peer: message: \"warActor\" \"a\\nb\" is not an identity (at most 64 printable characters)"},
        {"[1,2]", "peer: message: must be an object"},
    };
    for (const Case& c : cases) {
        auto m = parseCommandMessage(c.text, "peer");
        ASSERT_FALSE(m.ok()) << c.message;
        const std::string line = m.error().message();
        EXPECT_EQ(line, c.message);
        // The escaped break in "warActor" decodes to a real one, which the error must print
        // escaped to stay on one line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 0);
    }
}

}  // namespace
}  // namespace gw
