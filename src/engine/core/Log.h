#pragma once
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gr {

enum class LogLevel { Info, Warning, Error };

// A destination for debug log lines. Sinks must never receive secrets: callers are responsible
// for keeping keys and tokens out of the text they log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, const std::string& line) = 0;
};

// The process-wide debug log: a list of sinks. Class-wide on purpose, it outlives scene loads.
// Any thread may write; lines reach the sinks one at a time.
class Log {
public:
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
    static void Write(LogLevel level, const std::string& line);

    template <typename... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A> static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
};

class StderrLogSink : public LogSink {
public:
    void Write(LogLevel level, const std::string& line) override;
};

// Appends to a file; opened once, flushed after every line so a crash keeps the tail.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void Write(LogLevel level, const std::string& line) override;
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// Keeps lines in memory, for tests and for the automation driver's "log since last read".
// TakeLines and Problems may run while other threads log; Lines() only while none does.
class CaptureLogSink : public LogSink {
public:
    // 0 keeps every line; otherwise only the newest maxLines are kept.
    size_t maxLines = 0;
    void Write(LogLevel level, const std::string& line) override;
    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string> TakeLines();
    // Lines logged as warnings or errors.
    std::vector<std::string> Problems() const;
    bool Contains(const std::string& fragment) const;
    void Clear() {
        lines_.clear();
        levels_.clear();
    }

private:
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
};

// Installs a capture sink for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    CaptureLogSink& Sink() { return *sink_; }
    bool Contains(const std::string& fragment) const { return sink_->Contains(fragment); }

private:
    std::shared_ptr<CaptureLogSink> sink_;
};

}  // namespace gr
