/*
 * Passes log lines to a shared list of sinks and implements the stderr, file and in-memory ones.
 * Log::Write holds a single mutex for the whole pass over the sinks, so a sink's own Write needs
 * no lock when it is reached that way. The capture sink takes the same mutex when its lines are
 * taken or filtered, which keeps those calls apart from writers on other threads.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace gr {
namespace {
// Lines may come from other threads (an outside service's completion step): one line at a time
// reaches the sinks. Recursive, because a sink may add or remove sinks while it writes.
std::recursive_mutex& LogMutex() {
    // Built on first use, so logging works even from the initialisers of other static objects.
    static std::recursive_mutex m;
    return m;
}
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "info";
    }
}
}  // namespace

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    auto& s = Sinks();
    // Erases every entry equal to this pointer; an unknown sink changes nothing. Since Write holds
    // the lock throughout, no other thread is still inside the sink through Log once this returns.
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::ClearSinks() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    Sinks().clear();
}

void Log::Write(LogLevel level, const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    // Copy: a sink may remove itself while being written to.
    auto sinks = Sinks();
    // The copied pointers also keep a sink alive until the pass ends, so one removed midway still
    // receives this line.
    for (auto& sink : sinks) sink->Write(level, line);
}

void StderrLogSink::Write(LogLevel level, const std::string& line) {
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

// A failed open leaves file_ null; Write then drops its lines, and IsOpen tells the caller.
FileLogSink::FileLogSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, const std::string& line) {
    if (!file_) return;
    std::fprintf(file_, "[%s] %s\n", LevelName(level), line.c_str());
    std::fflush(file_);
}

void CaptureLogSink::Write(LogLevel level, const std::string& line) {
    lines_.push_back(line);
    levels_.push_back(level);
    if (maxLines > 0 && lines_.size() > maxLines) {
        // Usually 1, but more if maxLines was lowered: with 250 lines held and a new limit of 100,
        // the next write makes 251 and drops 151. Both lists lose the same count because they are
        // matched by index.
        const auto drop = lines_.size() - maxLines;
        lines_.erase(lines_.begin(), lines_.begin() + drop);
        levels_.erase(levels_.begin(), levels_.begin() + drop);
    }
}

std::vector<std::string> CaptureLogSink::TakeLines() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    std::vector<std::string> out;
    // The swap empties the store, so the next call returns only lines logged after this one.
    out.swap(lines_);
    levels_.clear();
    return out;
}

std::vector<std::string> CaptureLogSink::Problems() const {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    std::vector<std::string> out;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (levels_[i] != LogLevel::Info) out.push_back(lines_[i]);
    return out;
}

bool CaptureLogSink::Contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// The shared pointer kept here lets the captured lines be read even if ClearSinks detaches the
// sink early.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureLogSink>()) { Log::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace gr
