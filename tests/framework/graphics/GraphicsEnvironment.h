#pragma once
// The settings every graphics test runs with: no user file, and "Shared DLLs" naming the build's shared
// folder. Tests that change the settings call this to put them back.
void UseTheBuildsSettings();
