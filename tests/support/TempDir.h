#pragma once
#include <string>

namespace gr {

// A fresh directory under the system temp folder, removed with everything in it when the object
// goes away. Aborts the test program if no directory can be made.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path() joined with a relative name.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

// Whole-file helpers for tests that check bytes on disk. Reading a missing file gives "".
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace gr
