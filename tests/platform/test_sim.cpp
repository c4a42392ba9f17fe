// The simulated printer itself: scripts, the handler chain, recording, dropping, a link
// cut inside a command, a restart after an answer, setvals of the network address; its
// network port serving one connection at a time or many at once.
#include "SdkTestUtil.h"
#include "SimDefaults.h"
#include "SimFirmware.h"
#include "SimPrinter.h"
#include "SimProto.h"
#include "SimTcpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using prt::sim::SimHandler;
using prt::sim::SimPrinter;

namespace {

// Answers "GET <x>\n" with "VAL <x>\n"; asks for more while the line is incomplete.
class LineHandler : public SimHandler {
public:
    int consume(SimPrinter&, const QByteArray& in, QByteArray& reply) override
    {
        if (!in.startsWith("GET ") && !QByteArray("GET ").startsWith(in))
            return NotMine;
        const qsizetype lf = in.indexOf('\n');
        if (lf < 0)
            return NeedMore;
        reply += "VAL " + in.mid(4, lf - 4) + "\n";
        return int(lf + 1);
    }
};

} // namespace

TEST(SimPrinterBrain, ScriptsHandlersAndDropping)
{
    SimPrinter p;
    p.addHandler(std::make_unique<LineHandler>());
    p.script("HELLO", "ONE");
    p.script("HELLO", "TWO");

    struct Step { QByteArray in; QByteArray out; };
    const Step steps[] = {
        {"HEL", ""},              // a prefix of the next script waits
        {"LO", "ONE"},            // the script is used once...
        {"HELLO", "TWO"},         // ...then the next one
        {"HELLO\n", ""},          // scripts used up, nobody takes it: dropped to the LF
        {"GET a", ""},            // handler asks for more
        {"\nGET b\nGET", "VAL a\nVAL b\n"},
        {" c\n", "VAL c\n"},
        {"junk\nGET d\n", "VAL d\n"}, // junk dropped through its LF, the rest handled
        {"no line end", ""},      // dropped entirely
        {"GET e\n", "VAL e\n"},
    };
    QByteArray all;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.in.toStdString());
        EXPECT_EQ(p.feed(s.in), s.out);
        all += s.in;
    }
    EXPECT_EQ(p.received(), all);
    p.clearReceived();
    EXPECT_TRUE(p.received().isEmpty());
    p.setKeepReceived(false);
    EXPECT_EQ(p.feed("GET f\n"), "VAL f\n") << "a printer that keeps no record still answers";
    EXPECT_TRUE(p.received().isEmpty());
}

TEST(SimPrinterBrain, ABlockFirmwareBodyNotKeptStillEndsWithTheFinalStatus)
{
    SimPrinter p;
    prt::sim::AddStandardHandlers(p);
    prt::sim::SimEditFirmware(p, [](prt::sim::SimFirmwareState& s) { s.keepBodies = false; });
    p.feed("\x1B\x1C\x26\x20\x56\x31\x20" "do \"dfu\"\r\n");
    const QByteArray file = prt::sim::SimGdlFileBlock(3000, 2, "APP.BIN", "V1");
    EXPECT_EQ(p.feed(file.left(76)), QByteArray(1, '\0')) << "the header's status";
    EXPECT_EQ(p.feed(file.mid(76, 2999)), QByteArray());
    EXPECT_TRUE(p.takeQuietReply(1000).isEmpty()) << "one byte of the body still to come";
    EXPECT_EQ(p.feed(file.mid(76 + 2999)), QByteArray());
    EXPECT_EQ(p.takeQuietReply(1000), QByteArray(1, '\0')) << "the final status once the body is complete";
    const prt::sim::SimFirmwareState s = prt::sim::SimFirmware(p);
    ASSERT_EQ(s.blocks.size(), 1u);
    EXPECT_EQ(s.blocks[0].header, file.left(76));
    EXPECT_TRUE(s.blocks[0].body.isEmpty());
}

TEST(SimPrinterBrain, ALinkCutInsideACommand)
{
    SimPrinter p;
    p.addHandler(std::make_unique<LineHandler>());
    p.noteConnection();
    // Silent: three bytes of "GET b" arrive, then nothing more on that connection.
    p.cutLinkIn("GET b\n", 3, false);
    EXPECT_EQ(p.feed("GET a\nGE"), "VAL a\n");  // "GE" may begin the command: it waits
    EXPECT_FALSE(p.linkWasCut());
    EXPECT_EQ(p.feed("T b\nGET c\n"), "");
    EXPECT_TRUE(p.linkWasCut());
    EXPECT_EQ(p.feed("GET d\n"), "");
    EXPECT_EQ(p.received(), "GET a\nGET");
    EXPECT_EQ(p.takeLinkRestart(), -1) << "the connection is kept";
    p.noteConnection();
    EXPECT_EQ(p.feed("GET b\n"), "VAL b\n") << "used once; the next connection is served";

    // Dropped: what came before the cut is answered, then the link restarts.
    p.clearReceived();
    p.cutLinkIn("GET f\n", 6, true, 50);
    EXPECT_EQ(p.feed("GET e\nGET f\nGET g\n"), "VAL e\nVAL f\n");
    EXPECT_EQ(p.takeLinkRestart(), 50);
    EXPECT_EQ(p.received(), "GET e\nGET f\n");
}

TEST(SimPrinterBrain, ARestartOnceTheCommandAfterAGivenOneIsAnswered)
{
    SimPrinter p;
    p.addHandler(std::make_unique<LineHandler>());
    p.script("SAVE\n", "");  // taken without an answer
    p.restartLinkAfterAnswer("SAVE", 70);
    struct Step {
        QByteArray in, out;
        int restart;
    };
    const Step steps[] = {
        {"GET a\n", "VAL a\n", -1},                // before the command: nothing armed
        {"SAVE\n", "", -1},                        // the command itself is not answered
        {"GET b\nGET c\n", "VAL b\nVAL c\n", 70},  // the answer after it goes out, then the restart
        {"GET d\n", "VAL d\n", -1},                // used once
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.in.toStdString());
        EXPECT_EQ(p.feed(s.in), s.out);
        EXPECT_EQ(p.takeLinkRestart(), s.restart);
    }
}

// The text channel after setvals: the printer answers a getval with what they stored; one
// that takes a new address at once takes nothing after the address on that connection and
// restarts its link.
TEST(SimPrinterBrain, SetvalsOfTheNetworkAddress)
{
    const QByteArray prefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);
    const QByteArray set = prefix + "setval \"eth_dhcp\" \"off\"\r\n" + prefix + "setval \"eth_ip\" \"10.0.0.6.\"\r\n"
        + prefix + "setval \"eth_gateway\" \"10.0.0.1.\"\r\n";
    const QByteArray ask = prefix + "getval \"eth_dhcp\"\r\n";
    struct Case {
        int newAddressRefuseMs;
        QByteArray answer;
        int restart;
        QByteArray gateway;
    };
    for (const Case& c : {Case{-1, "off", -1, "10.0.0.1."}, Case{40, "", 40, "192.168.0.1"}}) {
        SCOPED_TRACE(c.newAddressRefuseMs);
        SimPrinter p;
        prt::sim::AddStandardHandlers(p);
        prt::sim::SimSetValue(p, "eth_dhcp", "on");
        prt::sim::SimSetValue(p, "eth_gateway", "192.168.0.1");
        prt::sim::SimTakeNewAddressAtOnce(p, c.newAddressRefuseMs);
        p.noteConnection();
        EXPECT_EQ(p.feed(set + ask), c.answer);
        EXPECT_EQ(p.takeLinkRestart(), c.restart);
        EXPECT_EQ(prt::sim::SimValue(p, "eth_ip"), "10.0.0.6.");
        EXPECT_EQ(prt::sim::SimValue(p, "eth_gateway"), c.gateway);
        p.noteConnection();
        EXPECT_EQ(p.feed(ask), "off") << "the next connection is served";
    }
}

TEST(SimTcp, ServesSequentialConnectionsAndStopsCleanly)
{
    SimPrinter p;
    auto server = std::make_unique<prt::sim::SimTcpServer>(p);
    ASSERT_TRUE(server->ok());
    ASSERT_NE(server->port(), 0);
    p.script("A", "a");
    p.script("B", "b");
    for (const char* req : {"A", "B"}) {
        prt::test::SdkObj o;
        ASSERT_EQ(o.open(prt::test::NetPort(server->port())), prt::sdk::PRT_OK);
        ASSERT_EQ(o.write(req), prt::sdk::PRT_OK);
        EXPECT_EQ(o.readEof(2000, 1, 0), QByteArray(req).toLower());
    }
    EXPECT_EQ(p.connections(), 2);

    // A connection the server drops reads as closed; stopping with a client attached returns.
    prt::test::SdkObj o;
    ASSERT_EQ(o.open(prt::test::NetPort(server->port())), prt::sdk::PRT_OK);
    ASSERT_EQ(o.write("C"), prt::sdk::PRT_OK);
    ASSERT_TRUE(prt::test::WaitReceived(p, 3));
    server->dropConnection();
    int rc = 0;
    EXPECT_EQ(o.readEof(3000, 8, 0, &rc), "");
    EXPECT_EQ(rc, prt::sdk::PRT_E_IO);
    ASSERT_EQ(o.close(), prt::sdk::PRT_OK);
    ASSERT_EQ(o.open(prt::test::NetPort(server->port())), prt::sdk::PRT_OK);
    server.reset();
}

// One at a time, a connection that comes while the client still holds another waits for
// it (and counts as an overlap); a client that closes before it opens the next counts none.
TEST(SimTcp, OneAtATimeAConnectionBesideAnOpenOneWaitsAndCounts)
{
    SimPrinter p;
    p.addHandler(std::make_unique<LineHandler>());
    prt::sim::SimTcpServer server(p);
    ASSERT_TRUE(server.ok());
    for (int i = 0; i < 3; ++i) {
        prt::test::SdkObj o;
        ASSERT_EQ(o.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
        ASSERT_EQ(o.write("GET " + QByteArray::number(i) + "\n"), prt::sdk::PRT_OK);
        EXPECT_EQ(o.readEof(2000, 6, '\n'), "VAL " + QByteArray::number(i) + "\n");
    }
    EXPECT_EQ(server.overlaps(), 0) << "each closed before the next opened";

    prt::test::SdkObj held, beside;
    ASSERT_EQ(held.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
    ASSERT_EQ(held.write("GET h\n"), prt::sdk::PRT_OK);
    EXPECT_EQ(held.readEof(2000, 6, '\n'), "VAL h\n");
    ASSERT_EQ(beside.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
    ASSERT_EQ(beside.write("GET b\n"), prt::sdk::PRT_OK);
    EXPECT_EQ(beside.readEof(300, 6, '\n'), "") << "not served while the first is open";
    EXPECT_TRUE(prt::test::WaitFor([&] { return server.overlaps() == 1; }));
    ASSERT_EQ(held.close(), prt::sdk::PRT_OK);
    EXPECT_EQ(beside.readEof(2000, 6, '\n'), "VAL b\n");
    EXPECT_EQ(server.overlaps(), 1);
}

// Serving many: connections are served side by side, a command completes only with bytes
// of its own connection, and with a lag what came meanwhile is taken newest connection first.
TEST(SimTcp, ManyAtOnceServesSideBySideAndALagTakesTheNewestFirst)
{
    SimPrinter p;
    p.addHandler(std::make_unique<LineHandler>());
    prt::sim::SimTcpServer server(p, 0, {}, QStringLiteral("127.0.0.1"), prt::sim::SimServing::Many);
    ASSERT_TRUE(server.ok());
    {
        prt::test::SdkObj a, b;
        ASSERT_EQ(a.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
        ASSERT_EQ(a.write("GET a"), prt::sdk::PRT_OK);  // the rest comes later
        ASSERT_EQ(b.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
        ASSERT_EQ(b.write("GET b\n"), prt::sdk::PRT_OK);
        EXPECT_EQ(b.readEof(2000, 6, '\n'), "VAL b\n") << "served while the other is open";
        ASSERT_EQ(a.write("1\n"), prt::sdk::PRT_OK);
        EXPECT_EQ(a.readEof(2000, 7, '\n'), "VAL a1\n");
        EXPECT_EQ(server.overlaps(), 1);
    }
    EXPECT_TRUE(prt::test::WaitFor([&] { return p.connections() == 2; }));

    p.clearReceived();
    server.setHandlingLag(300);
    prt::test::SdkObj older, newer;
    ASSERT_EQ(older.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
    ASSERT_EQ(older.write("GET o\n"), prt::sdk::PRT_OK);
    ASSERT_EQ(older.close(), prt::sdk::PRT_OK);
    ASSERT_EQ(newer.open(prt::test::NetPort(server.port())), prt::sdk::PRT_OK);
    ASSERT_EQ(newer.write("GET n\n"), prt::sdk::PRT_OK);
    EXPECT_EQ(newer.readEof(2000, 6, '\n'), "VAL n\n");
    EXPECT_TRUE(prt::test::WaitReceived(p, 12));
    EXPECT_EQ(p.received(), "GET n\nGET o\n") << "closed first, taken last";
    EXPECT_EQ(server.overlaps(), 1) << "the older one was closed before the newer came";
}
