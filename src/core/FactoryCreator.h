#pragma once
// A registry of creators keyed by a kind: a caller makes an object for a
// kind with the creator registered for it, or with the default creator.
// Used as the seam through which subclasses of a product can be created by
// the kind that a file names.

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace utils {

// Makes a new Product for a kind and the product's constructor arguments.
template <class Product, class Kind, class... Args>
class FactoryCreatorBase {
public:
    virtual ~FactoryCreatorBase() = default;
    virtual std::shared_ptr<Product> create(Kind kind, Args... args) const = 0;
};

// The creator that constructs a Concrete from the kind and the arguments.
template <class Product, class Concrete, class Kind, class... Args>
class FactoryCreator : public FactoryCreatorBase<Product, Kind, Args...> {
public:
    std::shared_ptr<Product> create(Kind kind, Args... args) const override
    {
        return std::make_shared<Concrete>(kind, std::forward<Args>(args)...);
    }
};

// The registry: a creator per kind and a default creator. Creators are not
// owned; they are objects of static storage duration.
template <class Product, class Kind, class... Args>
class Factory {
public:
    using Creator = FactoryCreatorBase<Product, Kind, Args...>;

    explicit Factory(const Creator* defaultCreator) : defaultCreator_(defaultCreator) {}

    void registerCreator(Kind kind, const Creator* creator)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        creators_[kind] = creator;
    }

    // The creator registered for kind, else the default one; empty when
    // there is neither.
    std::shared_ptr<Product> create(Kind kind, Args... args) const
    {
        const Creator* creator = creatorFor(kind);
        if (!creator)
            return {};
        return creator->create(kind, std::forward<Args>(args)...);
    }

private:
    const Creator* creatorFor(Kind kind) const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = creators_.find(kind);
        return it != creators_.end() && it->second ? it->second : defaultCreator_;
    }

    std::map<Kind, const Creator*> creators_;
    const Creator* defaultCreator_;
    mutable std::mutex mutex_;
};

} // namespace utils
