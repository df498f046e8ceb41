/*
 * Holds the nodes of a description file as objects that the rest of the model refers to by shared
 * pointer. The master and the slaves are the declared nodes; names without a declaration are kept
 * apart as placeholders. Compositions nest: a list of configurations, in which each is a list of
 * composite nodes, in which each has one node and its logical nodes. Since names are read from the
 * shared node objects when the text is written, a renamed node shows its new name wherever that
 * object is used.
 */
#pragma once
// Nodes of an LDF file: master, slaves, node compositions and diagnostic addresses.

#include "ldf/Checkable.h"
#include "ldf/WriterInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ldf {

// Base of master and slave, and used as it is for placeholders. The line is a position in the text
// that was read and is not written out.
class Node : public WriterInterface, public Checkable {
public:
    Node() = default;
    explicit Node(std::string name);
    // The indent and the name, without a line end.
    void write(std::string& out, int indent) const override;
    virtual ~Node() = default;
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // The line of the text that declares the node; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    std::string name_;
    int line_ = 0;
};

// Adds the two times of the master line, both in milliseconds, and the values after them. Its
// write emits a whole line with its end, where the base class emits the bare name.
class MasterNode : public Node {
public:
    MasterNode() = default;
    explicit MasterNode(std::string name) : Node(std::move(name)) {}
    MasterNode(std::string name, double timeBase, double jitter);
    void write(std::string& out, int indent) const override;

    void setTimeBase(double ms) { timeBase_ = ms; }
    double getTimeBase() const { return timeBase_; }
    void setJitter(double ms) { jitter_ = ms; }
    double getJitter() const { return jitter_; }
    // Further values of the master line (a J2602 file's "48 bits", "40 %"),
    // each as written, in file order.
    std::vector<std::string>& extras() { return extras_; }
    const std::vector<std::string>& extras() const { return extras_; }

private:
    double timeBase_ = 0.0;
    double jitter_ = 0.0;
    std::vector<std::string> extras_;
};

// Needs no write of its own: Nodes prints the slaves on one line and takes just their names.
class SlaveNode : public Node {
public:
    SlaveNode() = default;
    explicit SlaveNode(std::string name) : Node(std::move(name)) {}
};

class Nodes : public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~Nodes() = default;
    virtual bool check(std::string&, const LINDescriptionFile*) { return true; }

    // Null when there is no master; the Master line is then left out.
    std::shared_ptr<MasterNode> master;
    std::vector<std::shared_ptr<SlaveNode>> slaves;
    // Nodes named before (or without) their declaration; never printed.
    std::vector<std::shared_ptr<Node>> placeholders;
};

// One node and the logical nodes that it stands for. It is written only when it has both.
class CompositeNode : public WriterInterface, public Checkable {
public:
    using NodeList = std::vector<std::shared_ptr<Node>>;

    CompositeNode() = default;
    CompositeNode(std::shared_ptr<Node> node, NodeList logicalNodes);
    void write(std::string& out, int indent) const override;
    virtual ~CompositeNode() = default;
    // Copied and moved member by member: the destructor's declaration would
    // otherwise leave the lists of these entries copying where they move.
    CompositeNode(const CompositeNode&) = default;
    // noexcept matters as well: a growing std::vector moves its elements only if the move cannot
    // throw, and copies them otherwise.
    CompositeNode(CompositeNode&&) noexcept = default;
    CompositeNode& operator=(const CompositeNode&) = default;
    CompositeNode& operator=(CompositeNode&&) noexcept = default;
    bool check(std::string&, const LINDescriptionFile*) override { return true; }

    void setNode(std::shared_ptr<Node> node) { node_ = std::move(node); }
    std::shared_ptr<Node> getNode() const { return node_; }
    void addNode(std::shared_ptr<Node> node) { nodes_.push_back(std::move(node)); }
    void removeNode(const std::shared_ptr<Node>& node);
    void clearNodes() { nodes_.clear(); }
    NodeList::const_iterator getNodesBegin() const { return nodes_.begin(); }
    NodeList::const_iterator getNodesEnd() const { return nodes_.end(); }

private:
    std::shared_ptr<Node> node_;
    NodeList nodes_;
};

// The configuration is itself the list of its composites, so clear() empties the composites and
// leaves the name as it was.
class NodeConfiguration : public WriterInterface, public std::vector<CompositeNode>, public Checkable {
public:
    NodeConfiguration() = default;
    explicit NodeConfiguration(std::string name) : name_(std::move(name)) {}
    NodeConfiguration(std::string name, std::vector<CompositeNode> composites);
    NodeConfiguration(const NodeConfiguration&) = default;
    NodeConfiguration& operator=(const NodeConfiguration&) = default;
    void write(std::string& out, int indent) const override;
    virtual ~NodeConfiguration() = default;
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

private:
    std::string name_;
};

class NodeCompositions : public std::vector<std::shared_ptr<NodeConfiguration>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~NodeCompositions() = default;
};

// The address is 32 bits wide and not limited here: the parse actions check it against 0xFF but
// store it as written.
class DiagAddress : public WriterInterface {
public:
    DiagAddress() = default;
    DiagAddress(std::shared_ptr<Node> node, uint32_t address) : node_(std::move(node)), address_(address) {}
    void write(std::string& out, int indent) const override;
    virtual ~DiagAddress() = default;

    void setNode(std::shared_ptr<Node> node) { node_ = std::move(node); }
    std::shared_ptr<Node> getNode() const { return node_; }
    void setAddress(uint32_t address) { address_ = address; }
    uint32_t getAddress() const { return address_; }

private:
    std::shared_ptr<Node> node_;
    uint32_t address_ = 0;
};

// The check compares the entries among themselves and ignores the file argument, so it gives an
// answer without a file too.
class DiagAddresses : public Checkable, public std::vector<DiagAddress> {
public:
    bool check(std::string& message, const LINDescriptionFile* file) override;
    virtual ~DiagAddresses() = default;
    // Not an override: this class does not derive from WriterInterface and cannot be passed where
    // one is expected.
    virtual void write(std::string& out, int indent) const;
};

// The name of a possibly missing node; empty when there is none.
const std::string& nameOf(const Node* node);

} // namespace ldf
