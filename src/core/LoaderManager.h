#pragma once
// Holder of the installed asset loader.
#include <memory>

#include "core/ILoader.h"
#include "core/SingleTon.h"

namespace engine { class Behaviour; }

class LoaderManager : public SingleTon<LoaderManager> {
public:
    // Keeps `loader` and runs its Init routine on `host` (the start-up component).
    void Init(std::unique_ptr<ILoader> loader, engine::Behaviour* host);

    std::unique_ptr<ILoader> loader;
};
