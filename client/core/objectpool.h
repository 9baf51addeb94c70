#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/threads.h"

// A pool of same-sized objects for the engine wrappers that are made and dropped often.
// Free objects form a list linked through their own storage; when the list is empty a
// chunk of 32 is taken from malloc. Chunks stay until the pool is destroyed (the pools
// live for the whole process). Every operation holds the pool's lock word, so the
// ground loader thread and the main thread may share a pool.
template <typename T>
class ObjectPool {
    static_assert(alignof(T) <= alignof(std::max_align_t), "chunks come from malloc");

public:
    static constexpr int kChunkObjects = 32;

    ObjectPool() = default;
    ~ObjectPool() {
        Chunk* chunk = chunks_;
        while (chunk != nullptr) {
            Chunk* next = chunk->next;
            std::free(chunk);
            chunk = next;
        }
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Raw storage for one T; nullptr only when memory runs out.
    void* Alloc() {
        WLockGuard guard(&lock_);
        if (free_ == nullptr && !Refill()) return nullptr;
        Slot* slot = free_;
        free_ = slot->next;
        --freeCount_;
        return slot->storage;
    }

    // Gives storage from Alloc back; null is ignored.
    void Free(void* object) {
        if (object == nullptr) return;
        WLockGuard guard(&lock_);
        Slot* slot = static_cast<Slot*>(object);
        slot->next = free_;
        free_ = slot;
        ++freeCount_;
    }

    // Constructs a T in pool storage, and destroys one made that way.
    template <typename... Args>
    T* Create(Args&&... args) {
        void* storage = Alloc();
        if (storage == nullptr) return nullptr;
        try {
            return new (storage) T(std::forward<Args>(args)...);
        } catch (...) {
            Free(storage);
            throw;
        }
    }
    void Destroy(T* object) {
        if (object == nullptr) return;
        object->~T();
        Free(object);
    }

    int ChunkCount() const {
        WLockGuard guard(&lock_);
        return chunkCount_;
    }
    int FreeCount() const {
        WLockGuard guard(&lock_);
        return freeCount_;
    }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };
    struct Chunk {
        Chunk* next;
        Slot slots[kChunkObjects];
    };

    bool Refill() {
        void* memory = std::malloc(sizeof(Chunk));
        if (memory == nullptr) return false;
        Chunk* chunk = static_cast<Chunk*>(memory);
        chunk->next = chunks_;
        chunks_ = chunk;
        ++chunkCount_;
        for (int i = kChunkObjects - 1; i >= 0; --i) {
            chunk->slots[i].next = free_;
            free_ = &chunk->slots[i];
        }
        freeCount_ += kChunkObjects;
        return true;
    }

    mutable WLockWord lock_{0};
    Slot* free_ = nullptr;
    Chunk* chunks_ = nullptr;
    int chunkCount_ = 0;
    int freeCount_ = 0;
};
