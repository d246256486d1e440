/*
 * Forwards to the current engine, where LoadScene only files a request.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"

void SceneManager::LoadScene(int index) { Engine::Current().RequestSceneLoad(index); }

int SceneManager::activeSceneIndex() { return Engine::Current().activeSceneIndex(); }
