#include "core/LoaderManager.h"

#include "engine/Component.h"

void LoaderManager::Init(std::unique_ptr<ILoader> newLoader, engine::Behaviour* host) {
    loader = std::move(newLoader);
    if (loader && host) host->StartCoroutine(loader->Init());
}
