#pragma once
// Opens the shared toast with a text of the language table.
void OpenLangToast(int textId);
