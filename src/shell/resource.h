/*
 * Defines the number of the resource identifier IDI_PROGRAM.
 */
#pragma once
#define IDI_PROGRAM 1
