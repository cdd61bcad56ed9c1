'use strict';

const express = require('express');
const { HttpError } = require('../rules');

function iceServersRoutes({ turnIssuer }) {
  const router = express.Router();

  router.get('/', (req, res) => {
    // The answer holds a password; no cache may keep it, the 404 included,
    // which would otherwise outlive a relay being configured.
    res.set('Cache-Control', 'no-store');
    if (!turnIssuer) throw new HttpError(404, 'This service offers no relay servers');
    res.json(turnIssuer.iceServersFor(req.user.id));
  });

  return router;
}

module.exports = { iceServersRoutes };
