/* A shared library under the web view module's file name that is not one: it has no
 * entry point, so loading it as the module must fail cleanly. */
int atelier_something_else(void) { return 7; }
