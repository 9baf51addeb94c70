/*
 * Defines the one configuration object that includers of the header share.
 */
#include "app/clientconfig.h"

ClientConfig g_ClientConfig;
