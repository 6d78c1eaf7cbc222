#include "comms/jobs/job_queue.h"
#include "comms/jobs/job_start.h"
#include "comms/tests/link_fixture.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

CommsJob Job(std::uint16_t code, std::uint16_t requestId = 42) {
    CommsJob job;
    job.jobCode = code;
    job.requestId = requestId;
    job.requester = 0x1234;
    job.requesterIsWindow = true;
    return job;
}

TEST(JobQueue, RunsOneKeepsOneWaitingAndRefusesAThird) {
    JobQueue queue;
    EXPECT_EQ(queue.Queue(Job(0x8001, 1)), QueueDecision::Start);
    EXPECT_EQ(queue.Queue(Job(0x8001, 2)), QueueDecision::Wait);
    EXPECT_EQ(queue.Queue(Job(0x8001, 3)), QueueDecision::Refuse);
    EXPECT_FALSE(queue.TakeWaitingJob());  // The first still runs.

    queue.PortReleased();
    const auto next = queue.TakeWaitingJob();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->requestId, 2);
    EXPECT_EQ(queue.Queue(Job(0x8001, 4)), QueueDecision::Wait);
}

TEST(JobQueue, ActivitiesOutsideTheQueueNeedAFreePortAndJobsWaitBehindThem) {
    JobQueue queue;
    EXPECT_TRUE(queue.BeginActivity(PortActivityKind::Setup));
    EXPECT_FALSE(queue.BeginActivity(PortActivityKind::Handheld));
    EXPECT_EQ(queue.Queue(Job(0x8001)), QueueDecision::Wait);
    queue.PortReleased();
    ASSERT_TRUE(queue.TakeWaitingJob());
    EXPECT_FALSE(queue.BeginActivity(PortActivityKind::SerialMonitor));
}

class RecordingObserver final : public JobStartHooks {
public:
    void SearchingAllPorts() override { log.push_back("all ports"); }
    void NoLoggerFound() override { log.push_back("no logger"); }
    bool SiteDetails(const CommsJob& /*job*/) override {
        log.push_back("site details");
        return giveSiteDetails;
    }
    void CloseSearchDialog() override { log.push_back("close search"); }
    bool StartWorker(const CommsJob& job) override {
        log.push_back(fmt::format("worker {} on open port: {}", job.requestId, state->PortOpen()));
        return true;
    }
    void Answer(const CommsJob& job, Command code) override {
        log.push_back(fmt::format("answer {} {}", static_cast<int>(code), job.requestId));
    }
    void PortReleased() override { log.push_back("released"); }
    void SaveSettings() override { log.push_back("save"); }

    CommsState* state = nullptr;
    bool giveSiteDetails = true;
    std::vector<std::string> log;
};

sim::VskLoggerConfig Vsk() {
    sim::VskLoggerConfig config;
    config.idText = "U123";
    config.address = 0x2A;
    return config;
}

sim::PacketLoggerConfig Packet() {
    sim::PacketLoggerConfig config;
    config.tables = {sim::MasterTable(42, "QLP", 2, 5)};
    return config;
}

class PortSearchTest : public LinkFixture {
protected:
    PortSearch search{ports,
                      [this] {
                          ++listings;
                          return ports.Listed();
                      },
                      clock, log, lastProtocol};
    LastProtocol lastProtocol = 0;
    RecordingObserver observer;
    int listings = 0;
};

TEST_F(PortSearchTest, TakesTheFirstListedPortWithALoggerAndClosesEveryProbe) {
    sim::PacketLogger onFive(Packet());
    sim::VskLogger onThree(Vsk());
    ports.Attach(5, onFive);
    ports.Attach(3, onThree);
    ports.AttachDead(1);
    log.SetVerbose(true);
    const auto found = search.Find(0, observer);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->port, 3);
    const std::string text(AsText(files.Contents(R"(C:\QARVDbg.txt)")));
    for (const char* line : {"Trying Port: 1", "FAILED to setup port: 1", "Exiting Port: 1", "Trying Port: 3",
                             "Setup Port: 3", "Found Logger on Port: 3", "Exiting Port: 3", "Setup Port: 5"}) {
        EXPECT_NE(text.find(std::string("(Err=11,Imp=1)") + line + "\r\n"), std::string::npos) << line;
    }
    EXPECT_EQ(found->protocol, Protocol::Vsk);
    EXPECT_EQ(found->address, 0x2A);
    EXPECT_EQ(found->idText, "U123");
    EXPECT_TRUE(found->fromFullSearch);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"all ports"}));
    EXPECT_FALSE(ports.Line(3)->IsOpen());
    EXPECT_FALSE(ports.Line(5)->IsOpen());
    EXPECT_EQ(ports.Line(5)->Openings(), 1);
}

TEST_F(PortSearchTest, ALoggerOnTheLastPortSparesTheOthers) {
    sim::VskLogger onThree(Vsk());
    sim::PacketLogger onFive(Packet());
    ports.Attach(3, onThree);
    ports.Attach(5, onFive);
    const auto found = search.Find(5, observer);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->port, 5);
    EXPECT_EQ(found->protocol, Protocol::Packet);
    EXPECT_FALSE(found->fromFullSearch);
    EXPECT_EQ(ports.Line(3)->Openings(), 0);
    EXPECT_EQ(listings, 0);
}

TEST_F(PortSearchTest, ACancelledSearchOpensNoPortAndReportsNothing) {
    sim::PacketLogger onThree(Packet());
    ports.Attach(3, onThree);
    search.Cancel();
    EXPECT_FALSE(search.Find(3, observer));
    EXPECT_EQ(ports.Line(3)->Openings(), 0);
    EXPECT_TRUE(observer.log.empty());  // Not even that no logger was found.
}

TEST_F(PortSearchTest, ListsThePortsAfreshAtEachSearch) {
    EXPECT_FALSE(search.Find(0, observer));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"all ports", "no logger"}));

    sim::VskLogger plugged(Vsk());
    ports.Attach(7, plugged);
    const auto found = search.Find(3, observer);  // Nothing is on the last port now.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->port, 7);
    EXPECT_EQ(listings, 2);
}

class JobStartTest : public PortSearchTest {
protected:
    void SetUp() override { observer.state = &state; }

    std::atomic<int> lastPort = 0;
    JobStartContext context{state, link, ports, search, lastPort, 1200};
};

TEST_F(JobStartTest, OpensTheFoundPortForTheWorkerAndRemembersIt) {
    sim::VskLogger onThree(Vsk());
    ports.Attach(3, onThree);
    RunJobStart(context, Job(0x8040 | job::kFinish), observer);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"all ports", "save", "site details", "close search",
                                                      "worker 42 on open port: true"}));
    EXPECT_EQ(lastPort, 3);
    EXPECT_EQ(state.protocol, Protocol::Vsk);
    EXPECT_EQ(state.loggerId, 42);
    EXPECT_TRUE(ports.Line(3)->IsOpen());
}

TEST_F(JobStartTest, CancelledSiteDetailsOrNoLoggerAnswer401AndFreeTheQueue) {
    sim::VskLogger onThree(Vsk());
    ports.Attach(3, onThree);
    observer.giveSiteDetails = false;
    RunJobStart(context, Job(0x8040), observer);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"all ports", "save", "site details", "close search",
                                                      "answer 401 42", "released"}));
    EXPECT_EQ(ports.Line(3)->Openings(), 1);  // The probe's only.
    EXPECT_EQ(state.comPortNumber, 0);
    EXPECT_EQ(lastPort, 0);

    InitPortState(state, 0, 1200);
    sim::MemoryPorts none(clock);
    PortSearch empty(
        none, [&] { return none.Listed(); }, clock, log, lastProtocol);
    JobStartContext nowhere{state, link, none, empty, lastPort, 1200};
    observer.log.clear();
    RunJobStart(nowhere, Job(0x8001, 7), observer);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"all ports", "no logger", "answer 401 7", "released"}));
}

}  // namespace
}  // namespace qarv::comms
