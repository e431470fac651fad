#pragma once
// Owners of engine handles of the space-boundary analysis library (RBX::lib). A wrapper owns at
// most one handle and its deleter (rombex_destroy unless given another); destroying the wrapper
// deletes the handle. Moving hands the handle over and leaves the source empty. Copying makes an
// independent engine object: copy construction takes a fresh handle and deep-copies the source
// into it; copy assignment deep-copies into the target's own handle (the engine keeps or
// replaces it), and an empty source gives the target a fresh empty handle, its old one deleted.
// RoomsPartitionWrapper holds one of the two objects an analysis gives: the area geometry or the
// room partition.
#include "corvex/framework/CorvexExport.h"

#include <functional>

struct RombexObject;

namespace RBX {

using Handle = RombexObject*;

class CORVEX_API RombexWrapper {
public:
    using Deleter = std::function<void(Handle)>;

    // Empty: no handle.
    RombexWrapper();
    // Takes the handle over (null: empty).
    explicit RombexWrapper(Handle handle, Deleter deleter = {});
    // A wrapper of a fresh empty engine object (rombex_create).
    static RombexWrapper create();

    RombexWrapper(const RombexWrapper& other);
    RombexWrapper(RombexWrapper&& other) noexcept;
    RombexWrapper& operator=(const RombexWrapper& other);
    RombexWrapper& operator=(RombexWrapper&& other) noexcept;
    virtual ~RombexWrapper();

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Deletes the handle held and takes the new one.
    void reset(Handle handle = nullptr);

private:
    Handle m_handle = nullptr;
    Deleter m_deleter;
};

class CORVEX_API RoomsPartitionWrapper : public RombexWrapper {
public:
    using RombexWrapper::RombexWrapper;
    RoomsPartitionWrapper() = default;
    explicit RoomsPartitionWrapper(RombexWrapper&& wrapper) noexcept : RombexWrapper(std::move(wrapper)) {}
    static RoomsPartitionWrapper create() { return RoomsPartitionWrapper(RombexWrapper::create()); }
};

}  // namespace RBX
