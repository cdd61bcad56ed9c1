#!/usr/bin/env node
'use strict';

// The service as a minimal third-party one would run it, for the app's
// interop tests: the same command line, HTTP API and listening line as
// src/main.js, but its realtime relay passes on only the four basic transfer
// events and names the sender on file_offer alone. A client that relies on
// fromUserId anywhere else, or on an event of its own, shows up against it.

const { main } = require('../src/main');

const PLAIN_EVENTS = ['file_offer', 'file_answer', 'ice_candidate', 'transfer_status'];

function offerOnlyBody(event, body, sender) {
  if (!PLAIN_EVENTS.includes(event)) return null;
  // What a client wrote there must not pass for the service's word.
  const { fromUserId, fromUsername, ...rest } = body;
  if (event !== 'file_offer') return rest;
  return { ...rest, fromUserId: sender.id, fromUsername: sender.username };
}

if (require.main === module) main({ relayBody: offerOnlyBody });

module.exports = { offerOnlyBody };
