/*
 * Writes the node part of the model back as LDF text and checks node names, configurations and
 * addresses. The write methods append to the caller's string, and a container passes a deeper
 * indent on to its children. The checks return false with one message at the first problem they
 * meet. Name checks need the description file, because uniqueness is a matter of the whole file,
 * while the address check compares the list with itself. Missing nodes are skipped or print as an
 * empty name.
 */
#include "ldf/Nodes.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>

namespace ldf {

namespace {
// nameOf returns a reference, so the empty name has to outlive the call; a temporary string would
// leave the caller with a dangling reference.
const std::string emptyName;
}

const std::string& nameOf(const Node* node)
{
    return node ? node->getName() : emptyName;
}

Node::Node(std::string name) : name_(std::move(name)) {}

void Node::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    out += name_;
}

bool Node::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::MasterNode: got NULL pointer as ldf! Unable to check.";
        return false;
    }
    if (!file->isNodeNameUnique(this, name_)) {
        message = "The node needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must start\n"
                  "with an alphabetic character or an underscore.";
        return false;
    }
    return true;
}

MasterNode::MasterNode(std::string name, double timeBase, double jitter)
    : Node(std::move(name)), timeBase_(timeBase), jitter_(jitter)
{
}

void MasterNode::write(std::string& out, int indent) const
{
    std::string line = "Master:" + getName() + "," + realText(timeBase_, 4) + " ms," + realText(jitter_, 4) + " ms";
    // Extras follow the two times in file order: "48 bits" and "40 %" end the line in ", 48 bits,
    // 40 % ;".
    for (const auto& extra : extras_)
        line += ", " + extra;
    appendLine(out, indent, line + " ;");
}

void Nodes::write(std::string& out, int indent) const
{
    appendLine(out, indent, "Nodes {");
    if (master)
        master->write(out, indent + 1);
    // A file without slaves has no Slaves line: "Slaves:;" does not read back.
    if (std::none_of(slaves.begin(), slaves.end(), [](const auto& slave) { return slave != nullptr; })) {
        appendLine(out, indent, "}");
        return;
    }
    appendIndent(out, indent + 1);
    out += "Slaves:";
    // A flag and not the loop index decides on the comma, because null slaves are skipped: null,
    // A, B prints "Slaves:A,B;".
    bool first = true;
    for (const auto& slave : slaves) {
        if (!slave)
            continue;
        if (!first)
            out += ',';
        out += slave->getName();
        first = false;
    }
    out += ";\r\n";
    appendLine(out, indent, "}");
}

CompositeNode::CompositeNode(std::shared_ptr<Node> node, NodeList logicalNodes)
    : node_(std::move(node)), nodes_(std::move(logicalNodes))
{
}

void CompositeNode::removeNode(const std::shared_ptr<Node>& node)
{
    // Compares pointers, not names: all entries holding this object go, while another node of the
    // same name stays.
    std::erase(nodes_, node);
}

void CompositeNode::write(std::string& out, int indent) const
{
    // Writing nothing here is what tells NodeConfiguration::write that a composite has no content.
    if (!node_ || nodes_.empty())
        return;
    appendLine(out, indent, formatString("%s {", node_->getName().c_str()));
    appendIndent(out, indent + 1);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (i)
            out += " , ";
        out += nameOf(nodes_[i].get());
    }
    out += "\r\n";
    appendLine(out, indent, "}");
}

NodeConfiguration::NodeConfiguration(std::string name, std::vector<CompositeNode> composites)
    : std::vector<CompositeNode>(std::move(composites)), name_(std::move(name))
{
}

void NodeConfiguration::write(std::string& out, int indent) const
{
    // The composites are rendered into a buffer first. The header follows only if that buffer has
    // text, so a configuration whose composites are all empty leaves no empty braces behind.
    std::string composites;
    for (const auto& composite : *this)
        composite.write(composites, indent + 1);
    if (composites.empty())
        return;
    appendLine(out, indent, formatString("configuration %s {", name_.c_str()));
    out += composites;
    appendLine(out, indent, "}");
}

bool NodeConfiguration::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::NodeConfiguration: got NULL pointer as ldf! Unable to check.";
        return false;
    }
    if (!file->isNodeConfigurationNameUnique(this, name_)) {
        message = "The Node Configuration needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it "
                  "must start\nwith an alphabetic character or an underscore.";
        return false;
    }
    // Looks at the first character alone: "2.0" and "2.1" pass, "1.3" and an empty version do not.
    if (file->getProtocolVersion().empty() || file->getProtocolVersion()[0] != '2') {
        message = "Node Configurations can only be used with LDF language version 2.0 and above.";
        return false;
    }
    return true;
}

void NodeCompositions::write(std::string& out, int indent) const
{
    if (empty())
        return;
    writeSection(out, indent, "composite {", *this);
}

void DiagAddress::write(std::string& out, int indent) const
{
    // At least two hex digits are printed: address 10 gives 0x0A, address 300 gives 0x12C.
    appendLine(out, indent, formatString("%s:0x%02X;", nameOf(node_.get()).c_str(), address_));
}

bool DiagAddresses::check(std::string& message, const LINDescriptionFile*)
{
    // Compares each pair once and stops at the first match, so three nodes on one address still
    // give one message about two of them.
    for (size_t i = 0; i < size(); ++i)
        for (size_t j = i + 1; j < size(); ++j)
            if ((*this)[i].getAddress() == (*this)[j].getAddress()) {
                message = formatString("Two nodes can't share the same address.\n\nOccured for '%s' and '%s'.",
                                       nameOf((*this)[i].getNode().get()).c_str(),
                                       nameOf((*this)[j].getNode().get()).c_str());
                return false;
            }
    return true;
}

void DiagAddresses::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Diagnostic_addresses {", *this);
}

} // namespace ldf
