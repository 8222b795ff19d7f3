// Kills the real game with SIGKILL at random moments of a stream of level loads, purchases,
// drags and drives, and checks after every kill that the stored layout is one the game had
// acknowledged: the one it reported after the last answered command, or the one the command in
// flight produces (found by replaying the same commands on a copy of the store as it was). A
// purchase in flight must have landed whole or not at all: part, charge and count together.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "process/GameProcess.h"
#include "support/TempDir.h"

namespace gr {
namespace {
namespace fs = std::filesystem;
using Clock = GameProcess::Clock;
using std::chrono::milliseconds;

const std::vector<std::string> kKeys = {"ConstructionData", "Coins", "ShopBlock", "ShopWheel", "ShopFan", "CurLevel"};
const std::vector<std::string> kPurchaseKeys = {"ConstructionData", "Coins", "ShopBlock", "ShopWheel", "ShopFan"};

// Key -> value (integer or text), null when absent.
using Snapshot = std::map<std::string, Json>;

Snapshot StoredInFile(const std::string& dir) {
    Snapshot out;
    for (const std::string& k : kKeys) out[k] = nullptr;
    const std::string file = dir + "/prefs.db";
    if (!fs::exists(file)) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        out["ConstructionData"] = "<unreadable store>";
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
    for (const std::string& k : kKeys) {
        sqlite3_bind_text(stmt, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) out[k] = sqlite3_column_int64(stmt, 0);
            else out[k] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

Snapshot FromReply(const Json& reply) {
    Snapshot out;
    for (const std::string& k : kKeys) out[k] = reply.contains("values") ? reply["values"].value(k, Json()) : Json();
    return out;
}

bool Same(const Snapshot& a, const Snapshot& b, const std::vector<std::string>& keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return a.at(k) == b.at(k); });
}

const Json kStoreQuery = {{"cmd", "store"}, {"keys", kKeys}};

// Chooses the next command from the game's last reported state: mostly drags and purchases
// while building, loads, now and then a drive to the end of the level.
class Script {
public:
    explicit Script(unsigned seed) : rng_(seed) {}

    Json Next(const Json& state) {
        if (state.is_null()) return {{"cmd", "frames"}, {"n", 1}};
        // A load takes effect at the end of the next frame, and the editor rebuilds the saved
        // vehicle in the frame after that.
        if (loadPending_) {
            loadPending_ = false;
            return {{"cmd", "frames"}, {"n", 2}};
        }
        const std::string phase = state["vehicle"].value("phase", std::string("build"));
        if (phase == "drive") {
            if (!holding_) {
                holding_ = true;
                return {{"cmd", "drive"}, {"hold", true}};
            }
            driven_ += 120;
            if (driven_ < 2400) return {{"cmd", "frames"}, {"n", 120}};
        }
        holding_ = false;
        driven_ = 0;
        if (phase != "build") return Load();
        const int roll = Roll(100);
        if (roll < 25) {
            if (Json drag = Drag(state["build"]); !drag.is_null()) return drag;
        } else if (roll < 42) {
            if (Json buy = Purchase(state["build"]); !buy.is_null()) return buy;
        } else if (roll < 88) {
            return Load();
        } else if (roll < 93 && state["build"].value("canStart", false)) {
            return {{"cmd", "start"}};
        }
        return {{"cmd", "frames"}, {"n", 1 + Roll(20)}};
    }

private:
    Json Load() {
        loadPending_ = true;
        return {{"cmd", "load"}};
    }
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    Json Drag(const Json& build) {
        std::vector<Json> occupied;
        for (const Json& c : build["cells"])
            if (!c["part"].is_null()) occupied.push_back(Json::array({c["x"], c["y"]}));
        if (occupied.empty()) return nullptr;
        return {{"cmd", "drag"}, {"from", occupied[size_t(Roll(int(occupied.size())))]}, {"to", {Roll(10), Roll(5)}}};
    }

    // Only items that charge coins: a click in reward mode would start a video instead.
    Json Purchase(const Json& build) {
        std::vector<std::string> items;
        for (const Json& item : build["shop"])
            if (item.value("mode", std::string()) == "coins") items.push_back(item.value("name", std::string()));
        if (items.empty()) return nullptr;
        return {{"cmd", "shop"}, {"item", items[size_t(Roll(int(items.size())))]}};
    }

    std::mt19937 rng_;
    bool holding_ = false;
    bool loadPending_ = false;
    int driven_ = 0;
};

void CopyStore(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        std::error_code ec;
        fs::remove(fs::path(to) / name, ec);
        if (fs::exists(fs::path(from) / name)) fs::copy_file(fs::path(from) / name, fs::path(to) / name, ec);
    }
}

// A player far into the game: forty parts on the grid (a load rebuilds them one by one, the
// moment a kill used to cut the saved layout short), row 4 free, coins to spend, past the
// tutorial's levels.
void SeedSave(const std::string& dir, std::mt19937& rng) {
    fs::create_directories(dir);
    std::string layout = R"({"data":[)";
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y) {
            const int id = y == 0 ? 1 : std::uniform_int_distribution<int>(0, 5)(rng) == 0 ? 2 : 0;
            const int lvl = std::uniform_int_distribution<int>(0, 1)(rng);
            layout += fmt::format(R"({}{{"partId":{},"partLvl":{},"x":{},"y":{}}})", x + y ? "," : "", id, lvl, x, y);
        }
    layout += "]}";
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/prefs.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                 "INSERT INTO prefs VALUES('CurLevel', 3), ('Coins', 100000)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES('ConstructionData', ?1)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, layout.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::vector<std::string> GameArgs(const std::string& dir, bool freshStart) {
    std::vector<std::string> args = {"--automation", "--headless", "--data-dir", dir};
    // Past the tutorial's levels, whose steps hold the grid and the shop back.
    if (freshStart) args.insert(args.end(), {"--level", "3"});
    return args;
}

// What the store holds after the commands run on a copy of the store as it was.
std::optional<Snapshot> Replay(const std::string& storeCopy, bool freshStart, const std::vector<Json>& commands,
                               std::string& error) {
    TempDir dir;
    CopyStore(storeCopy, dir.Path());
    GameProcess game(GameBinary(), GameArgs(dir.Path(), freshStart), dir.File("stderr.txt"));
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (const Json& c : commands)
        if (!game.Ask(c, deadline)) {
            error = "replay got no reply to " + c.dump();
            return std::nullopt;
        }
    auto reply = game.Ask(kStoreQuery, deadline);
    if (!reply) {
        error = "replay got no store reply";
        return std::nullopt;
    }
    return FromReply(*reply);
}

struct Tally {
    std::mutex mutex;
    int kills = 0;
    int inStartUp = 0;
    int asAcknowledged = 0;
    int asInFlight = 0;
    int replays = 0;
    int purchasesInFlight = 0;
    int aimedAtLoads = 0;
    std::map<std::string, int> inFlightByCommand;
    std::vector<std::string> failures;
};

struct Victim {
    std::string dir;
    bool freshStart;
    unsigned seed;
};

// How long each kind of command took so far, so a kill can be aimed at a random moment inside
// the command it interrupts whatever its length. A command right after a load is its own kind:
// it runs the load and the rebuild of the saved vehicle.
class Durations {
public:
    double ExpectedMs(const std::string& kind) const {
        auto it = ms_.find(kind);
        return it == ms_.end() ? (kind == "start-up" ? 800.0 : 40.0) : it->second;
    }
    void Add(const std::string& kind, double ms) {
        auto [it, fresh] = ms_.emplace(kind, ms);
        if (!fresh) it->second = 0.8 * it->second + 0.2 * ms;
    }

private:
    std::map<std::string, double> ms_;
};

bool AimedAtLoad(unsigned seed) { return seed % 4 != 0; }

void KillOne(const Victim& v, const std::string& before, Durations& durations, Tally& tally) {
    const Snapshot start = StoredInFile(v.dir);
    CopyStore(v.dir, before);
    Script script(v.seed);
    std::mt19937 rng(v.seed ^ 0x9e3779b9u);
    // The command to interrupt; 0 is the first, which also waits for the game's start-up. Three
    // victims in four are interrupted in the first load from there on instead: the rebuild after
    // a load takes a small share of the time, yet is where layouts used to be cut short.
    const int aimed = std::uniform_int_distribution<int>(0, 24)(rng);
    const bool atLoad = AimedAtLoad(v.seed);
    Snapshot acked = start;
    std::vector<Json> commands;
    bool inFlight = false;
    Json state;
    bool died = false;
    std::string diedHow;
    {
        const auto far = Clock::now() + std::chrono::seconds(120);
        GameProcess game(GameBinary(), GameArgs(v.dir, v.freshStart), v.dir + "/stderr.txt");
        std::string previous;
        for (int index = 0;; ++index) {
            const Json command = script.Next(state);
            const std::string cmd = command.value("cmd", std::string());
            const std::string kind = index == 0 ? "start-up" : previous == "load" ? cmd + " after load" : cmd;
            commands.push_back(command);
            inFlight = true;
            const auto sent = Clock::now();
            if (atLoad ? index >= aimed && (kind == "frames after load" || index > aimed + 50) : index == aimed) {
                const double ms = std::uniform_real_distribution<double>(0.0, 1.2 * durations.ExpectedMs(kind))(rng);
                const auto killAt = sent + std::chrono::microseconds(long(ms * 1000.0));
                if (game.Send(command)) game.Receive(killAt);
                std::this_thread::sleep_until(killAt);
                break;
            }
            if (!game.Ask(command, far)) break;
            durations.Add(kind, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            previous = cmd;
            auto stored = game.Ask(kStoreQuery, far);
            if (!stored) break;
            acked = FromReply(*stored);
            inFlight = false;
            auto st = game.Ask({{"cmd", "state"}}, far);
            if (!st) break;
            state = *st;
        }
        if (game.Closed()) {
            died = true;
            diedHow = DescribeStatus(game.Finish());
        } else {
            const int status = game.Kill();
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                died = true;
                diedHow = DescribeStatus(status);
            }
        }
    }
    const Snapshot after = StoredInFile(v.dir);
    const std::string what = fmt::format("seed {} after {} command(s), last {}", v.seed, commands.size(),
                                         commands.empty() ? "-" : commands.back().dump());
    std::vector<std::string> failures;
    if (died) failures.push_back(what + ": the game ended by itself (" + diedHow + ")");

    const std::string inFlightCmd = inFlight ? commands.back().value("cmd", std::string()) : std::string();
    const bool purchase = inFlightCmd == "shop";
    bool matchedAcked = after.at("ConstructionData") == acked.at("ConstructionData") &&
                        (!purchase || Same(after, acked, kPurchaseKeys));
    bool matchedInFlight = false;
    bool replayed = false;
    if (!matchedAcked && inFlight) {
        std::string error;
        replayed = true;
        const auto outcome = Replay(before, v.freshStart, commands, error);
        if (!outcome) failures.push_back(what + ": " + error);
        else
            matchedInFlight = after.at("ConstructionData") == outcome->at("ConstructionData") &&
                              (!purchase || Same(after, *outcome, kPurchaseKeys));
        if (outcome && !matchedInFlight)
            failures.push_back(fmt::format("{}: stored {} / coins {}, acknowledged {} / {}, in flight {} / {}", what,
                                           after.at("ConstructionData").dump(), after.at("Coins").dump(),
                                           acked.at("ConstructionData").dump(), acked.at("Coins").dump(),
                                           outcome->at("ConstructionData").dump(), outcome->at("Coins").dump()));
    } else if (!matchedAcked) {
        failures.push_back(fmt::format("{}: stored {}, acknowledged {}", what, after.at("ConstructionData").dump(),
                                       acked.at("ConstructionData").dump()));
    }

    std::lock_guard<std::mutex> lock(tally.mutex);
    ++tally.kills;
    if (commands.size() == 1 && inFlight) ++tally.inStartUp;
    if (matchedAcked) ++tally.asAcknowledged;
    if (matchedInFlight) ++tally.asInFlight;
    if (replayed) ++tally.replays;
    if (purchase) ++tally.purchasesInFlight;
    if (AimedAtLoad(v.seed)) ++tally.aimedAtLoads;
    if (inFlight) ++tally.inFlightByCommand[inFlightCmd];
    for (auto& f : failures) tally.failures.push_back(std::move(f));
}

TEST(KillNine, EveryKillLeavesAnAcknowledgedLayout) {
    const int kills = EnvInt("GR_KILLS", 200);
    const int hw = int(std::max(2u, std::thread::hardware_concurrency()));
    const int workers = EnvInt("GR_KILL_WORKERS", std::clamp(hw - 2, 2, 12));
    const unsigned baseSeed = unsigned(EnvInt("GR_KILL_SEED", 20261224));
    // A chain of victims shares one save, as one player's restarts would; every few kills a
    // chain starts over from a fresh save so first runs are killed too.
    constexpr int kChainLength = 12;
    std::atomic<int> next{0};
    Tally tally;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            TempDir scratch;
            Durations durations;
            int inChain = kChainLength;
            int chain = w;
            for (int i; (i = next++) < kills;) {
                std::mt19937 rng(baseSeed + unsigned(i));
                bool fresh = false;
                if (inChain == kChainLength) {
                    inChain = 0;
                    fs::remove_all(scratch.File("save"));
                    // One chain in four starts from nothing: the first run's starting vehicle.
                    fresh = chain++ % 4 == 0;
                    if (fresh) fs::create_directories(scratch.File("save"));
                    else SeedSave(scratch.File("save"), rng);
                }
                const Victim v{scratch.File("save"), fresh, baseSeed + unsigned(i)};
                ++inChain;
                KillOne(v, scratch.File("before"), durations, tally);
            }
        });
    }
    for (auto& t : threads) t.join();

    std::string byCommand;
    for (const auto& [cmd, n] : tally.inFlightByCommand) byCommand += fmt::format(" {} {}", cmd, n);
    std::printf("kill -9: %d kills with %d workers (%d aimed at loads, %d during start-up); stored layout = last acknowledged %d, = "
                "the in-flight command's %d (%d replays); in flight:%s; purchases in flight %d\n",
                tally.kills, workers, tally.aimedAtLoads, tally.inStartUp, tally.asAcknowledged, tally.asInFlight, tally.replays,
                byCommand.c_str(), tally.purchasesInFlight);
    EXPECT_EQ(tally.kills, kills);
    EXPECT_EQ(tally.asAcknowledged + tally.asInFlight, kills);
    for (const std::string& f : tally.failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace gr
