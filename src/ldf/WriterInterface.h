#pragma once
// Printing interface of every ldf model class: appends the object's LDF text.

#include <string>

namespace ldf {

class WriterInterface {
public:
    // Appends the object's text at the given indent level (four blanks per
    // level, none below 1); every line ends in "\r\n".
    virtual void write(std::string& out, int indent) const = 0;

protected:
    ~WriterInterface() = default;
};

} // namespace ldf
