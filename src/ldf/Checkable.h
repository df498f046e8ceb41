#pragma once
// Checking interface of the ldf model classes.

#include <string>

namespace ldf {

class LINDescriptionFile;

class Checkable {
public:
    // True when the object is sound within the given file; otherwise a
    // message in `message` and false.
    virtual bool check(std::string& message, const LINDescriptionFile* file) = 0;

protected:
    ~Checkable() = default;
};

} // namespace ldf
