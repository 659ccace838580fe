#include "CommandLine.h"

#include "DevServerFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

namespace gmdev {
namespace {

using Json = nlohmann::json;

// An output stream that several threads may write to while another reads it, and that tells a
// waiting reader when a line arrived.
class SharedOutput : public std::streambuf {
public:
    std::string Text() const {
        std::lock_guard lock(_mutex);
        return _text;
    }
    // Waits until the text holds `part`; false after a generous time-out.
    bool WaitFor(const std::string& part) {
        // The condition is also tested before the first wait, so text that arrived earlier counts.
        // On a time-out the result is that of one last test.
        std::unique_lock lock(_mutex);
        return _grew.wait_for(lock, std::chrono::seconds(20),
                              [&] { return _text.find(part) != std::string::npos; });
    }

protected:
    // Called for single characters. No put area is ever set, so nothing stays buffered and text is
    // visible to readers without a flush.
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const char ch = static_cast<char>(c);
            xsputn(&ch, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        {
            std::lock_guard lock(_mutex);
            _text.append(data, static_cast<std::size_t>(count));
        }
        // Sent after the inner block has released the lock, so a woken reader can take it at once.
        _grew.notify_all();
        return count;
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _grew;
    std::string _text;
};

int RunTool(std::vector<std::string> args, std::ostream& out, std::ostream& err, StopSignal& stop) {
    // The program name has to go in before the pointers are collected: inserting moves the
    // strings, and argv points into them.
    args.insert(args.begin(), "gm-devserver");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, stop);
}

int RunTool(std::vector<std::string> args, std::string* outText = nullptr, std::string* errText = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    StopSignal stop;
    // Requested before the run starts, so a command that unexpectedly gets as far as serving finds
    // the stop already set instead of waiting for another thread.
    stop.Request();
    const int code = RunTool(std::move(args), out, err, stop);
    if (outText) {
        *outText = out.str();
    }
    if (errText) {
        *errText = err.str();
    }
    return code;
}

TEST(CommandLine, BadFlagsAndValuesExitWithTwoAndAReason) {
    testsupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"},
        {"--port", "-1"},
        {"--port", "abc"},
        {"--port", "0x50"},
        {"--port", "+80"},
        {"--port"},
        {"--http=3"},
        {"--data-dir", ""},
        {"dump", "--data-dir", ""},
        {"--bind", "example.com", "--data-dir", data},
        {"--http", "--bind", "0.0.0.0", "--data-dir", data},
        {"--fault", "initialize:status", "--data-dir", data},
        {"--fault", "nowhere:drop", "--data-dir", data},
        {"--fault", "initialize:drop", "--fault", "initialize:delay:x", "--data-dir", data},
        {"--unknown"},
        {"serve"},
        {"dump", "--port", "1"},
    };
    for (const auto& args : cases) {
        std::string out;
        std::string err;
        EXPECT_EQ(RunTool(args, &out, &err), 2) << args[0];
        EXPECT_EQ(err.rfind("gm-devserver: ", 0), 0u) << err;
        EXPECT_NE(err.find("--help"), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(data)); // nothing was started
}

TEST(CommandLine, HelpExitsWithZero) {
    std::string out;
    EXPECT_EQ(RunTool({"--help"}, &out), 0);
    EXPECT_NE(out.find("--fault"), std::string::npos);
    EXPECT_EQ(RunTool({"dump", "--help"}, &out), 0);
    EXPECT_NE(out.find("--data-dir"), std::string::npos);
}

TEST(CommandLine, ServesOnAPickedPortUntilStoppedThenDumps) {
    testsupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    SharedOutput buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    StopSignal stop;
    int code = -1;
    std::thread serving([&] {
        code = RunTool({"--http", "--port", "0", "--data-dir", data, "--fault", "performance:code:3:1"}, out,
                       err, stop);
    });
    ASSERT_TRUE(buffer.WaitFor("serving until")) << buffer.Text() << err.str();
    const std::string text = buffer.Text();
    const std::size_t portLine = text.find("port: ");
    ASSERT_NE(portLine, std::string::npos) << text;
    const int port = std::stoi(text.substr(portLine + 6));
    EXPECT_GT(port, 0);
    EXPECT_NE(text.find("url: http://127.0.0.1:" + std::to_string(port) + "/tracker"), std::string::npos)
        << text;
    EXPECT_NE(text.find("fault: performance:code:3:1"), std::string::npos) << text;
    EXPECT_EQ(text.find("ca-file"), std::string::npos) << text;

    httplib::Client client("127.0.0.1", port);
    const auto initialize = client.Post("/tracker/initialize", testing::InitializeForm("device-a").Encode(),
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(initialize);
    EXPECT_EQ(initialize->status, 200);
    const std::string progress = R"([{"stepName":"L007","stepCount":1,"stepDuration":9,"status":1}])";
    const auto sent = client.Post("/tracker/updatePlayerProgress",
                                  testing::PlayerForm(1, {{"progress", progress}}).Encode(),
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    ASSERT_TRUE(buffer.WaitFor("#2 updatePlayerProgress -> HTTP 200, ServerReturnCode 0")) << buffer.Text();

    stop.Request();
    serving.join();
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(buffer.Text().find("#1 initialize -> HTTP 200, ServerReturnCode 0"), std::string::npos);
    EXPECT_NE(buffer.Text().find("stopped"), std::string::npos);

    std::string dump;
    ASSERT_EQ(RunTool({"dump", "--data-dir", data}, &dump), 0);
    EXPECT_NE(dump.find("requests: 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("step \"L007\": count 1, duration 9 s, status 1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("deviceOs = \"Android OS 14 / API-34\""), std::string::npos) << dump;
}

TEST(CommandLine, ConfigFileSetsWhatInitializeHandsOut) {
    testsupport::TempDir dir;
    const std::filesystem::path data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "config.json") << R"({"qualitySetting": 6, "abTestId": 0,
        "gameSettings": {"trackProgress": false}, "settings": {"flag": true}})";
    SharedOutput buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    StopSignal stop;
    int code = -1;
    std::thread serving([&] {
        code = RunTool({"--http", "--port", "0", "--data-dir", data.string()}, out, err, stop);
    });
    ASSERT_TRUE(buffer.WaitFor("serving until")) << buffer.Text() << err.str();
    const std::string text = buffer.Text();
    const int port = std::stoi(text.substr(text.find("port: ") + 6));
    httplib::Client client("127.0.0.1", port);
    const auto result = client.Post("/tracker/initialize", testing::InitializeForm("device-a").Encode(),
                                    "application/x-www-form-urlencoded");
    stop.Request();
    serving.join();
    ASSERT_TRUE(result);
    const Json answer = Json::parse(result->body);
    EXPECT_EQ(answer["qualitySetting"], 6);
    EXPECT_FALSE(answer.contains("abTestId"));
    EXPECT_EQ(answer["gameSettings"], R"({"trackProgress":false})");
    EXPECT_EQ(answer["settings"], R"({"flag":true})");
    EXPECT_EQ(code, 0);
}

TEST(CommandLine, UnusableConfigOrMissingRecordsExitWithOne) {
    testsupport::TempDir dir;
    const std::filesystem::path data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    for (const char* config : {"[1]", "{\"qualitySetting\": 11}", "{\"gameSettings\": 3}", "{\"typo\": 1}"}) {
        std::ofstream(data / "config.json") << config;
        std::string err;
        EXPECT_EQ(RunTool({"--http", "--port", "0", "--data-dir", data.string()}, nullptr, &err), 1)
            << config;
        EXPECT_NE(err.find("config.json"), std::string::npos) << err;
    }
    // A syntax error is named with its place; a folder in the file's place is refused, not a crash.
    std::ofstream(data / "config.json", std::ios::trunc) << "{\"qualitySetting\": 6,\n  \"abTestId\": }";
    std::string syntax;
    EXPECT_EQ(RunTool({"--http", "--port", "0", "--data-dir", data.string()}, nullptr, &syntax), 1);
    EXPECT_NE(syntax.find("config.json: line 2, column 15: syntax error"), std::string::npos) << syntax;
    std::filesystem::remove(data / "config.json");
    std::filesystem::create_directory(data / "config.json");
    std::string folder;
    EXPECT_EQ(RunTool({"--http", "--port", "0", "--data-dir", data.string()}, nullptr, &folder), 1);
    EXPECT_NE(folder.find("config.json: not a file"), std::string::npos) << folder;
    std::filesystem::remove(data / "config.json");
    std::string err;
    EXPECT_EQ(RunTool({"dump", "--data-dir", (dir.Path() / "empty").string()}, nullptr, &err), 1);
    EXPECT_NE(err.find("no records"), std::string::npos) << err;
}

} // namespace
} // namespace gmdev
