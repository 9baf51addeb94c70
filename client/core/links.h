#pragma once
#include <cstdio>
#include <cstdlib>

// The connected implementation of an interface a library owns. Using one before the
// application connected it is a fault of the program: it stops with the interface's name.
template <class T>
T& ConnectedLink(T* link, const char* name) {
    if (link == nullptr) {
        std::fprintf(stderr, "%s is used before it is connected\n", name);
        std::abort();
    }
    return *link;
}
