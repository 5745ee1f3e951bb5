#pragma once
// Makes the book panel, the air drop and the suit reward window openable by name.
// Called once at start-up, like the dress and room installers.
void InstallBooks();
